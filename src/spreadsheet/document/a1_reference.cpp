#include "spreadsheet/document/a1_reference.h"

namespace sheet {

std::string ColumnLetters(int column) {
    std::string letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

std::string FormatCellRef(int row, int column) {
    return ColumnLetters(column) + std::to_string(row);
}

int ParseColumnLetters(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) {
        return 0;
    }
    int column = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c < 'A' || c > 'Z') {
            return 0;
        }
        column = column * 26 + (c - 'A' + 1);
    }
    return column <= kMaxXlsxColumns ? column : 0;
}

std::optional<CellRef> ParseCellRef(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') {
        ++i;
    }
    const std::size_t lettersStart = i;
    while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
        ++i;
    }
    const int column = ParseColumnLetters(text.substr(lettersStart, i - lettersStart));
    if (column == 0) {
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '$') {
        ++i;
    }
    if (i == text.size() || text[i] < '1' || text[i] > '9' || text.size() - i > 7) {
        return std::nullopt;
    }
    int row = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        row = row * 10 + (text[i] - '0');
    }
    if (row > kMaxXlsxRows) {
        return std::nullopt;
    }
    return CellRef{row, column};
}

} // namespace sheet
