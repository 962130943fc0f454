#include "exchange/newest_functions.h"

#include <algorithm>
#include <iterator>

#include "spreadsheet/formula/parse/formula_shown.h"

namespace {

// The functions LibreOffice 7.4 answers with #NAME? (each checked with `soffice --headless`), that the
// spreadsheet program of Microsoft 365 computes.
constexpr std::string_view kNewestFunctions[] = {
    "ARRAYTOTEXT", "BYCOL",      "BYROW",     "CHOOSECOLS", "CHOOSEROWS", "DROP",      "EXPAND",
    "FILTER",      "HSTACK",     "ISOMITTED", "LAMBDA",     "LET",        "MAKEARRAY", "MAP",
    "RANDARRAY",   "REDUCE",     "SCAN",      "SEQUENCE",   "SORT",       "SORTBY",    "TAKE",
    "TEXTAFTER",   "TEXTBEFORE", "TEXTSPLIT", "TOCOL",      "TOROW",      "UNIQUE",    "VALUETOTEXT",
    "VSTACK",      "WRAPCOLS",   "WRAPROWS",  "XLOOKUP",    "XMATCH",
};

bool InName(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

std::string FirstNewestFunction(std::string_view formula) {
    const std::string shown = sheet::formula::FormulaAsShown(formula);
    char quote = 0;
    for (std::size_t i = 0; i < shown.size();) {
        const char c = shown[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote; // a doubled quote closes and opens again
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            ++i;
            continue;
        }
        if (!InName(c)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < shown.size() && InName(shown[end]))
            ++end;
        std::string name = shown.substr(i, end - i);
        std::transform(name.begin(), name.end(), name.begin(), [](char ch) {
            return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        });
        if (end < shown.size() && shown[end] == '(' &&
            std::find(std::begin(kNewestFunctions), std::end(kNewestFunctions), name) !=
                std::end(kNewestFunctions))
            return name;
        i = end;
    }
    return {};
}
