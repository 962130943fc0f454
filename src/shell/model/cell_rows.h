// Rows of byte-string cells held compactly: a row's cells lie side by side in one byte store and are found
// through their end offsets, so a cell costs its bytes and four more, and a row nine. Every row reads as
// one cell per column, but a row keeps only its cells up to the last one that is not empty: the empty
// cells after it cost nothing, so short rows of a wide table are not padded to its width.
//
// Lists number their rows in the first column. A row built at the end whose first cell is its own number
// (its place in the list, counted from 1) does not keep that cell: it reads it from its place, so a list
// of millions of short lines does not keep millions of numbers.
//
// A list can also hold millions of rows that differ in their number alone (the empty lines of a text
// file, each a skipped row with the same marker). Such rows are folded into a run while they are built: a
// run keeps its first row and reads every other row as that row with the number counted up, so a run
// costs a few bytes whatever its length. A change to a row of a run gives that row back a place of its
// own. Inserting or removing a row before the end first gives every row its own place and its number as
// a kept cell, so that the numbers stay with their rows.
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
    int GetRowCount() const { return m_rowCount; }
    // Makes room for rows more rows holding cells more cells and bytes more bytes, so that filling them
    // moves nothing.
    void Reserve(std::size_t rows, std::size_t cells, std::size_t bytes);
    // How many cells the rows keep: the empty cells at the end of a row are not kept, nor the numbers that
    // rows read from their place, and the rows of a run after its first keep none.
    std::size_t GetKeptCellCount() const { return m_cellEnd.size(); }

    // Builds a row at the end: cells are added from column 0 on, those beyond the columns are dropped, and
    // the missing ones read as empty. The row before it may be folded into a run when the next row starts.
    void StartRow();
    void AddCell(std::string_view text);
    void EndRow();

    // The cell; empty outside the rows.
    std::string GetCell(int row, int column) const;
    // False for a cell outside the rows.
    bool SetCell(int row, int column, std::string_view text);

    // Inserts an empty row before row (0 .. row count).
    void InsertRow(int row);
    void EraseRow(int row);
    // Removes every row and gives the memory back.
    void Clear();
    // Inserts an empty cell before column (0 .. column count) into every row, or removes one. A column
    // added at the end changes no row.
    void InsertColumn(int column);
    void EraseColumn(int column);

private:
    // Rows [firstRow, firstRow + count) are kept rows [kept, kept + count), or, for a run, all read as kept
    // row kept with the number of its first column counted up from the run's first row.
    struct Segment {
        int firstRow;
        int count;
        std::uint32_t kept;
        bool run;
    };
    struct Place {
        std::size_t kept;
        // The row's distance from the first row of its run; 0 outside runs.
        int step;
        // The run's segment; -1 for a row outside runs.
        int runSegment;
    };
    // Room for the decimal text of a row number that is not kept.
    struct NumberText {
        char digits[24];
    };
    Place Locate(int row) const;
    // The cell of row, which lies at place; numbers that are not kept are written into scratch.
    std::string_view CellAt(const Place& place, int row, std::size_t column, NumberText& scratch) const;

    // The kept rows: what each row of the list is when no run was folded.
    std::size_t KeptRowCount() const { return m_rowCells.size(); }
    // True when the kept row's first cell is not kept but is the number of the row read through it.
    bool Numbered(std::size_t kept) const { return (m_rowCells[kept] & kNumberedRow) != 0; }
    std::size_t FirstCell(std::size_t kept) const { return m_rowCells[kept] & ~kNumberedRow; }
    // How many cells the kept row keeps in the store (its number not counted).
    std::size_t StoredCount(std::size_t kept) const;
    // How many cells the kept row reads as, up to its last kept one (its number counted).
    std::size_t CellCount(std::size_t kept) const { return StoredCount(kept) + (Numbered(kept) ? 1 : 0); }
    std::size_t RowLength(std::size_t kept) const;
    std::string_view StoredCell(std::size_t kept, std::size_t index) const;
    std::uint64_t RowStart(std::size_t kept) const;
    void SetRowStart(std::size_t kept, std::uint64_t start);
    // Offset of the row's next cell end, relative to the row's start (rows are limited to 4 GiB).
    std::uint32_t RelativeEnd(std::size_t kept) const;
    void StartKeptRow();
    void AppendStoredCell(std::string_view text);
    // Appends a kept row with the cells of kept row source, its number counted up by step.
    std::uint32_t CopyKeptRow(std::size_t source, int step);
    void SetKeptCell(std::size_t kept, int row, std::size_t column, std::string_view text);
    // Drops the last kept row.
    void PopKeptRow();
    // Inserts count empty cells before kept cell index of the kept row.
    void InsertKeptCells(std::size_t kept, std::size_t index, std::size_t count);

    // Folds the last row into the run before it, or the rows that end the list into a new run, when their
    // numbers count up by one and their other cells are equal.
    void FoldLastRow();
    // True when the last row reads as row earlier (kept row kept, outside runs or first of its run) with
    // its number counted up by their distance.
    bool ContinuesTo(std::size_t kept, int earlier) const;
    // Gives row (in the run of segment) a kept row of its own.
    void SplitRun(int segment, int step);
    // Makes every row a kept row of its own that keeps its number.
    void Unfold();

    // Copies every row's bytes into a fresh store when more than half of the store is no longer used.
    void CompactIfWasteful();
    void Rebuild(int newColumnCount, int insertedColumn, int erasedColumn, bool fold);

    // The top bit of a kept row's first-cell index marks a row whose number is not kept.
    static constexpr std::uint32_t kNumberedRow = 0x80000000u;

    int m_columnCount;
    int m_rowCount = 0;
    std::string m_bytes;
    // Kept row r starts at m_rowStartHigh[r] * 2^32 + m_rowStartLow[r] in the store: five bytes a row.
    std::vector<std::uint32_t> m_rowStartLow;
    std::vector<std::uint8_t> m_rowStartHigh;
    // The kept row's cells are m_cellEnd[FirstCell(r)] up to the next kept row's first one.
    std::vector<std::uint32_t> m_rowCells;
    // Kept cell c of kept row r ends at RowStart(r) + m_cellEnd[FirstCell(r) + c]; it begins where cell
    // c - 1 ends.
    std::vector<std::uint32_t> m_cellEnd;
    // Empty while no run was folded: row r is then kept row r.
    std::vector<Segment> m_segments;
    // How many rows before the last, outside runs, continue each other's numbers (0: not known).
    int m_streak = 0;
    // False while every row keeps its number and no run is folded (an unfolded list being rebuilt).
    bool m_folds = true;
    std::size_t m_unused = 0;
    int m_openCells = -1;
};
