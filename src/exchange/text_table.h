// A table of text cells held column by column, read from and written to delimited text (TAB or ",").
// Cells are byte texts; the table never interprets their characters. Row 0 is the first line of the
// text; the table has no notion of a header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    // Replaces the whole content with the cells of text, read as CDelimitedScanner reads it (one final
    // line end is dropped; CR, LF and CR LF each end a row). With firstRowOnly the parse stops after the
    // first line. Returns the column count. Takes time linear in the size of the text.
    int ParseDelimitedText(std::string text, char delimiter, bool firstRowOnly);
    // The line end of the first line break of the last parsed text, and the line end that text ended with
    // (empty when none).
    const std::string& GetSourceLineEnd() const { return m_lineEnd; }
    const std::string& GetSourceFinalLineEnd() const { return m_finalLineEnd; }
    // The whole table as delimited text: rows joined with lineEnd, no line break after the last one; a
    // cell holding CR, LF, the delimiter or a double quote is written quoted so that the parse reads it
    // back.
    std::string ToDelimitedText(char delimiter, std::string_view lineEnd = "\r\n") const;

private:
    // A cell: its bytes in m_bytes.
    struct Cell {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    std::string_view CellText(Cell cell) const {
        return std::string_view(m_bytes).substr(cell.offset, cell.length);
    }
    // Appends text to m_bytes and gives its cell.
    Cell Store(std::string_view text);
    void AddColumn();

    // Every cell's bytes; a parse keeps its text here, cells written later are appended.
    std::string m_bytes;
    // The columns, each holding m_rowCount cells.
    std::vector<std::vector<Cell>> m_columns;
    int m_rowCount = 0;
    std::string m_lineEnd;
    std::string m_finalLineEnd;
};
