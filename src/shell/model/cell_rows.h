// Rows of byte-string cells held compactly: every row has one cell per column; a row's cells lie side by
// side in one byte store and are found through their end offsets, so a cell costs its bytes and four more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CCellRows {
public:
    explicit CCellRows(int columns = 0);

    int GetColumnCount() const { return m_columnCount; }
    int GetRowCount() const { return static_cast<int>(m_rowStart.size()); }
    // Makes room for rows more rows holding bytes more bytes, so that filling them moves nothing.
    void Reserve(std::size_t rows, std::size_t bytes);

    // Builds a row at the end: cells are added from column 0 on, those beyond the columns are dropped,
    // and EndRow fills the missing ones with empty cells.
    void StartRow();
    void AddCell(std::string_view text);
    void EndRow();

    // The cell; empty outside the rows. Valid until the rows change.
    std::string_view GetCell(int row, int column) const;
    // False for a cell outside the rows.
    bool SetCell(int row, int column, std::string_view text);

    // Inserts an empty row before row (0 .. row count).
    void InsertRow(int row);
    void EraseRow(int row);
    // Removes every row and gives the memory back.
    void Clear();
    // Inserts an empty cell before column (0 .. column count) into every row, or removes one.
    void InsertColumn(int column);
    void EraseColumn(int column);

private:
    std::size_t RowLength(std::size_t row) const;
    // Offset of the row's next cell end, relative to the row's start (rows are limited to 4 GiB).
    std::uint32_t RelativeEnd(std::size_t row) const;
    // Copies every row's bytes into a fresh store when more than half of the store is no longer used.
    void CompactIfWasteful();
    void Rebuild(int newColumnCount, int insertedColumn, int erasedColumn);

    int m_columnCount;
    std::string m_bytes;
    std::vector<std::uint64_t> m_rowStart;
    // Cell (r, c) ends at m_rowStart[r] + m_cellEnd[r * columns + c]; it begins where cell c - 1 ends.
    std::vector<std::uint32_t> m_cellEnd;
    std::size_t m_unused = 0;
    int m_openCells = -1;
};
