#include "spreadsheet/formula/parse/formula_shift.h"

#include <cctype>

#include "spreadsheet/document/a1_reference.h"

namespace sheet {

namespace {

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

std::string ShiftFormula(std::string_view formula, int rows, int columns) {
    std::string out;
    out.reserve(formula.size() + 8);
    std::size_t i = 0;
    while (i < formula.size()) {
        const char c = formula[i];
        if (c == '"' || c == '\'') { // a text or a quoted sheet name, doubled quotes inside
            std::size_t j = i + 1;
            while (j < formula.size()) {
                if (formula[j] == c) {
                    if (j + 1 < formula.size() && formula[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const std::size_t end = j < formula.size() ? j + 1 : j;
            out.append(formula.substr(i, end - i));
            i = end;
            continue;
        }
        if (!IsNameChar(c) && c != '$') {
            out += c;
            ++i;
            continue;
        }
        // A whole token of name characters: a cell reference when it reads as one.
        std::size_t j = i;
        while (j < formula.size() && (IsNameChar(formula[j]) || formula[j] == '$')) {
            ++j;
        }
        const std::string_view token = formula.substr(i, j - i);
        const bool followedByCall = j < formula.size() && (formula[j] == '(' || formula[j] == '!');
        const bool afterName = i > 0 && (IsNameChar(formula[i - 1]));
        const std::optional<CellRef> ref = (followedByCall || afterName) ? std::nullopt : ParseCellRef(token);
        if (!ref) {
            out.append(token);
            i = j;
            continue;
        }
        const bool absoluteColumn = token[0] == '$';
        const bool absoluteRow = token.find('$', 1) != std::string_view::npos;
        const int row = absoluteRow ? ref->row : ref->row + rows;
        const int column = absoluteColumn ? ref->column : ref->column + columns;
        if (row < 1 || row > kMaxXlsxRows || column < 1 || column > kMaxXlsxColumns) {
            out += "#REF!";
        } else {
            out += (absoluteColumn ? "$" : "") + ColumnLetters(column) + (absoluteRow ? "$" : "") +
                   std::to_string(row);
        }
        i = j;
    }
    return out;
}

} // namespace sheet
