// The cells of one list read that hold characters the code page cannot hold. The list shows and stores "?"
// for each of them; the read counts the cells for the message shown after it and keeps the name cells' texts
// as the file holds them, by which same names are compared.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/sparse_row_texts.h"

class CLostCharacters {
public:
    // The rows the message names, the first ones of the list.
    static constexpr std::size_t kRowsNamed = 5;

    // A cell of sheetRow (1-based, the header is 1) that lost characters. A name cell (nameRow: its row of
    // the main result list) also keeps kept, its text with each lost character a four-byte form.
    void AddCell(int sheetRow);
    void AddName(int sheetRow, int nameRow, std::string_view kept);

    bool IsEmpty() const { return m_cells == 0; }
    int CellCount() const { return m_cells; }
    int NameCount() const { return m_names; }
    // The message shown after the read: how many cells and names, their first rows, and that the copy
    // with the classes keeps the characters as they were.
    std::string Message() const;

    // The name cells' texts by main-list row; they move into the placement model.
    CSparseRowTexts names;

private:
    int m_cells = 0;
    int m_names = 0;
    std::vector<int> m_firstRows;
    bool m_moreRows = false;
};
