#include "spreadsheet/formula/parse/formula_shown.h"

namespace sheet::formula {

namespace {

// Whether a character continues a name (so that a prefix cannot start there).
bool InName(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || u >= 0x80;
}

// Whether one of the file's prefixes of newer functions starts the text, in any case.
bool StartsWithPrefix(std::string_view text) {
    for (const std::string_view prefix : {"_xlfn.", "_xlws."}) {
        if (text.size() < prefix.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < prefix.size() && same; ++i) {
            const char c = text[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == prefix[i];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string FormulaAsShown(std::string_view formula) {
    constexpr std::size_t kPrefixLength = 6; // "_xlfn." and "_xlws."
    std::string shown;
    shown.reserve(formula.size());
    char quote = 0; // the quote of the text or sheet name the formula is in
    for (std::size_t i = 0; i < formula.size();) {
        const char c = formula[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote; // a doubled quote closes and opens again
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if ((shown.empty() || !InName(shown.back())) && StartsWithPrefix(formula.substr(i))) {
            i += kPrefixLength;
            continue;
        }
        shown += c;
        ++i;
    }
    return shown;
}

} // namespace sheet::formula
