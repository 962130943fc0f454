#pragma once
// The system's default language id, taken from the environment.
//
// VELDRIS_LANGID (hexadecimal, "0804" or "0x0804") wins when it holds a valid id; otherwise the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides: zh_CN 0x0804, zh_SG 0x1004, zh_TW 0x0404,
// zh_HK 0x0C04, zh_MO 0x1404; any other locale (or none) gives 0x0409.

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::uint16_t kLangIdEnglishUs = 0x0409;

std::uint16_t GetSystemDefaultLangID();

// The id for a locale name such as "zh_TW.UTF-8" or "zh_CN@euro" (codeset and modifier ignored).
std::uint16_t LangIdFromLocaleName(std::string_view locale);

} // namespace platform
