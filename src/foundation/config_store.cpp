#include "foundation/config_store.h"

#include "foundation/file_utils.h"
#include "foundation/ini_utils.h"
#include "foundation/program_info.h"
#include "foundation/text_list.h"
#include "foundation/text_store/foundation.h"

#include <mutex>
#include <optional>

namespace {

struct ConfigStore {
    std::recursive_mutex mutex;
    CTextList keys;
    CTextList values; // item i is the value of key i
    std::optional<std::string> filePath;
    std::optional<std::string> section;
};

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
            stem + textstore::kConfigFileUserSeparator + GetUserNameText() + textstore::kIniEnding;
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
