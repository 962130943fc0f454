#include "foundation/ini_utils.h"

#include "foundation/file_utils.h"
#include "foundation/text_store/foundation_files.h"
#include "foundation/text_utils.h"
#include "platform/mbcs.h"
#include "platform/private_profile.h"

std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
    std::string value =
        platform::GetPrivateProfileString(section, key, "", textstore::kIniStringBuffer, file);
    while (!value.empty() && IsWhiteSpace(value.back()))
        value.pop_back();
    if (!value.empty())
        return value;
    platform::WritePrivateProfileString(section, key, defaultValue, file);
    return defaultValue;
}

std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key) {
    return platform::GetPrivateProfileString(section, key, "", textstore::kIniValueBuffer, file);
}

int WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    return platform::WritePrivateProfileString(section, key, value, file) ? 1 : 0;
}

int GetIniSectionKeys(const std::string& file, const std::string& section, CTextList& keys) {
    keys.RemoveAll();
    const std::string header = "[" + platform::MbcsToUpper(section) + "]";
    std::string text;
    ReadTextFile(file, text);

    // CR, LF and "=" are never the second byte of a double-byte character, so plain byte searches find
    // them exactly, also after a lone lead byte at the end of a key or value.
    bool inSection = false;
    // Lines are cut as the ini reader cuts them.
    for (const platform::IniLine& ini : platform::SplitIniLines(text)) {
        const std::string_view line = ini.text;
        if (!inSection) {
            inSection = platform::MbcsToUpper(line) == header;
            continue;
        }
        if (!line.empty() && line.front() == '[')
            break;
        if (!line.empty() && line.front() == ';')
            continue;
        std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && eq > 0)
            keys.Add(std::string(line.substr(0, eq)));
    }
    return keys.GetSize();
}
