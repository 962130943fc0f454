#include "foundation/config_store.h"

#include "foundation/text_list.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_utils.h"
#include "platform/files.h"
#include "platform/module_path.h"
#include "platform/private_profile.h"

#include "platform/mbcs.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

struct ConfigStore {
    std::recursive_mutex mutex;
    CTextList keys;
    CTextList values; // item i is the value of key i
    std::optional<std::string> filePath;
    std::optional<std::string> section;
};

// Program identity and ini access for the store.
std::string GetModulePath() {
    return platform::GetModuleFilePath();
}
std::string GetUserNameText() {
    return platform::GetLoginUserName();
}
std::string GetComputerNameText() {
    return platform::GetHostName();
}
bool FileExists(const std::string& path) {
    return platform::FindFirstFileExists(path);
}

constexpr int kIniValueBuffer = 32768;

int WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    return platform::WritePrivateProfileString(section, key, value, file) ? 1 : 0;
}

// The value with trailing white space removed; when that is empty, def is written into the file and
// returned.
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& def) {
    std::string value = platform::GetPrivateProfileString(section, key, "", kIniValueBuffer, file);
    while (!value.empty() && std::string_view(" \t\r\n\v\f").find(value.back()) != std::string_view::npos)
        value.pop_back();
    if (!value.empty())
        return value;
    WriteIniString(file, section, key, def);
    return def;
}

// The key names of section in file order: the lines after the line "[section]" (letter case ignored, no
// blanks) up to the next line starting with "["; comment lines (";") and lines without a key before "="
// give none.
int GetIniSectionKeys(const std::string& file, const std::string& section, CTextList& keys) {
    keys.RemoveAll();
    std::string text;
    if (const platform::FileHandle handle = platform::OpenFile(file, "rb")) {
        char piece[32768];
        std::size_t got;
        while ((got = std::fread(piece, 1, sizeof piece, handle.get())) > 0)
            text.append(piece, got);
    }
    CTextList lines;
    SplitText(text, "\r\n", lines);
    const std::string header = "[" + platform::MbcsToUpper(section) + "]";
    int i = 0;
    while (i < lines.GetSize() && platform::MbcsToUpper(lines.GetAt(i)) != header)
        ++i;
    for (++i; i < lines.GetSize(); ++i) {
        const std::string line = lines.GetAt(i);
        if (!line.empty() && line[0] == '[')
            break;
        if (!line.empty() && line[0] == ';')
            continue;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            keys.Add(line.substr(0, equals));
    }
    return keys.GetSize();
}

ConfigStore& Store() {
    static ConfigStore store;
    return store;
}

// The program path without its ".exe" ending (cut only when it is there).
std::string ProgramPathStem() {
    std::string path = GetModulePath();
    const std::string ending = textstore::kProgramFileEnding;
    if (path.size() >= ending.size()) {
        std::string tail = path.substr(path.size() - ending.size());
        for (char& c : tail)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (tail == ending)
            path.resize(path.size() - ending.size());
    }
    return path;
}

// Copies this user's and computer's section of the local configuration file into the per-user file.
void MigrateLocalConfig(const std::string& localFile, const std::string& userFile,
                        const std::string& section) {
    CTextList keys;
    GetIniSectionKeys(localFile, section, keys);
    for (const std::string& key : keys) {
        const std::string value = ReadIniString(localFile, section, key, "");
        ReadIniString(userFile, section, key, value);
    }
}

} // namespace

std::string GetConfigSection() {
    ConfigStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (!store.section)
        store.section = GetUserNameText() + textstore::kConfigSectionSeparator + GetComputerNameText();
    return *store.section;
}

std::string GetConfigFilePath() {
    ConfigStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (!store.filePath) {
        const std::string stem = ProgramPathStem();
        const std::string userFile =
            stem + textstore::kConfigFileUserSeparator + GetUserNameText() + textstore::kConfigFileEnding;
        if (!FileExists(userFile)) {
            const std::string localFile = stem + textstore::kLocalConfigFileEnding;
            if (FileExists(localFile))
                MigrateLocalConfig(localFile, userFile, GetConfigSection());
        }
        store.filePath = userFile;
    }
    return *store.filePath;
}

std::string ConfigValue(const std::string& key, const std::string& value, bool write) {
    ConfigStore& store = Store();
    std::lock_guard lock(store.mutex);
    const std::string file = GetConfigFilePath();
    const std::string section = GetConfigSection();
    int i = store.keys.Find(key);
    if (i >= 0 && !write)
        return store.values.GetAt(i);
    if (i < 0)
        i = store.keys.Add(key);
    if (write) {
        store.values.SetAtGrow(i, value);
        WriteIniString(file, section, key, value);
        return value;
    }
    const std::string read = ReadIniString(file, section, key, value);
    store.values.SetAtGrow(i, read);
    return read;
}

void ResetConfigStoreForTesting() {
    ConfigStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.keys.RemoveAll();
    store.values.RemoveAll();
    store.filePath.reset();
    store.section.reset();
}
