// A table of text cells held column by column, read from and written to delimited text (TAB or ",").
// Cells are byte texts; the table never interprets their characters. Row 0 is the first line of the
// text; the table has no notion of a header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/text_list.h"

class CTextTable {
public:
    CTextTable() = default;
    virtual ~CTextTable();
    CTextTable(const CTextTable&) = delete;
    CTextTable& operator=(const CTextTable&) = delete;

    // Deletes every column.
    void RemoveAll();
    // Stores text in cell (column, row). Columns are appended up to column, and every column is grown
    // with empty cells up to row, so all columns keep the same length. A negative row or column stores
    // nothing (columns up to a non-negative column index are still appended).
    void SetAt(int column, int row, std::string text);
    // A copy of the cell; empty outside the table.
    std::string GetAt(int column, int row) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Length of column 0; 0 without columns.
    int GetRowCount() const;

    // Replaces the whole content with the cells of text. One final CR LF is dropped; CR, LF and CR LF
    // each end a row; a field that starts with a double quote is quoted ("" inside stands for one quote,
    // and whatever follows the closing quote up to the next delimiter or line break is dropped).
    // With firstRowOnly the parse stops after the first line. Returns the column count.
    int ParseDelimitedText(std::string text, char delimiter, bool firstRowOnly);
    // The whole table as delimited text: rows joined with CR LF, no line break after the last one; a cell
    // holding CR, LF, the delimiter or a double quote is written quoted so that the parse reads it back.
    std::string ToDelimitedText(char delimiter) const;

private:
    std::vector<std::unique_ptr<CTextList>> m_columns;
};
