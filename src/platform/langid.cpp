/*
 * Works out a 16-bit language id from the environment. GetSystemDefaultLangID tries the
 * hexadecimal variable first, then the first non-empty locale variable. LangIdFromLocaleName
 * matches that variable's value against a table of Chinese locales and falls back to the English
 * (US) id.
 */
#include "platform/langid.h"

#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Parses 1 to 4 hexadecimal digits with an optional "0x" prefix; 0 when the text is not such a number.
std::uint16_t ParseHexLangId(std::string_view text) {
    // The prefix is stripped only when something follows it, so a bare "0x" is not stripped and
    // then fails on 'x', giving 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 4)
        return 0;
    unsigned value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return 0;
        value = value * 16 + digit;
    }
    // At most four digits keep value within 0xFFFF, so the cast never truncates; "0000" gives 0,
    // which callers treat as invalid.
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::uint16_t LangIdFromLocaleName(std::string_view locale) {
    // "zh_TW.UTF-8" becomes "zh_TW" here and then matches 0x0404, whatever the letter case.
    std::size_t cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos)
        locale = locale.substr(0, cut);
    struct Entry {
        const char* name;
        std::uint16_t id;
    };
    static constexpr Entry kEntries[] = {
        {"zh_CN", 0x0804}, {"zh_SG", 0x1004}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404},
    };
    for (const Entry& entry : kEntries)
        if (EqualsNoCase(locale, entry.name))
            return entry.id;
    return kLangIdEnglishUs;
}

std::uint16_t GetSystemDefaultLangID() {
    if (const char* forced = std::getenv("VELDRIS_LANGID")) {
        std::uint16_t id = ParseHexLangId(forced);
        // A zero id, from invalid text or from "0", falls through to the locale variables.
        if (id != 0)
            return id;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first set, non-empty variable decides even when it names no listed locale, so with
        // LC_ALL=C the variable LANG is never read.
        if (value && *value)
            return LangIdFromLocaleName(value);
    }
    return kLangIdEnglishUs;
}

} // namespace platform
