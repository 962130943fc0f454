#include "foundation/ini_utils.h"

#include "foundation/text_store/foundation_files.h"
#include "foundation/text_utils.h"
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
    for (const std::string& key : platform::GetPrivateProfileSectionKeys(section, file))
        keys.Add(key);
    return keys.GetSize();
}
