#include "shell/model/result_list.h"

#include <cctype>
#include <cstdint>

namespace {

// The C library's atol rules with 32-bit wrap-around, as class numbers are read everywhere.
int LeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

} // namespace

CResultTable& GetResultList() {
    static CResultTable list;
    return list;
}

std::string GetResultCellText(int row, int column) {
    return GetResultList().GetItemText(row, column);
}

int FindFirstEmptyColumn(const CResultTable& list) {
    const int columns = list.GetColumnCount();
    const int rows = list.GetItemCount();
    for (int column = 2; column < columns; ++column) {
        if (!list.GetColumnTitle(column).empty())
            continue;
        bool empty = true;
        for (int row = 0; row < rows && empty; ++row)
            empty = list.GetItemText(row, column).empty();
        if (empty)
            return column - 1;
    }
    return -1;
}

int FindFirstEmptyColumn() {
    return FindFirstEmptyColumn(GetResultList());
}

void GetClassNumberRange(const CResultTable& list, int classColumn, int& maxClass, int& minClass) {
    maxClass = 0;
    minClass = 0;
    const int column = classColumn + 2;
    const int rows = list.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        const int c = LeadingInt(list.GetItemText(row, column));
        if (c <= 0)
            continue;
        if (minClass == 0 || c < minClass)
            minClass = c;
        if (maxClass == 0 || c > maxClass)
            maxClass = c;
    }
}

void ClearResultList(CResultTable& list) {
    list.DeleteAllItems();
    list.DeleteAllColumns();
}

int AppendResultRow(CResultTable& list, const std::vector<std::string>& cells) {
    const int row = list.GetItemCount();
    std::vector<std::string> rowCells;
    rowCells.reserve(cells.size() + 1);
    rowCells.push_back(std::to_string(row + 1));
    rowCells.insert(rowCells.end(), cells.begin(), cells.end());
    return list.AppendItem(std::move(rowCells));
}
