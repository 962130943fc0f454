// Rows of byte-string cells held compactly: a row's cells lie side by side in one byte store and are found
// through their end offsets, so a cell costs its bytes and four more, and a row twelve. Every row reads as
// one cell per column, but a row keeps only its cells up to the last one that is not empty: the empty
// cells after it cost nothing, so short rows of a wide table are not padded to its width.
//
// Lists number their rows in the first column, and a list can hold millions of rows that differ in that
// number alone (the empty lines of a text file, each a skipped row with the same marker). Such rows are
// folded into a run while they are built: a run keeps its first row and reads every other row as that
// row with the number counted up, so a run costs a few bytes whatever its length. A change to a row of a
// run gives that row back a place of its own.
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
    // How many cells the rows keep: the empty cells at the end of a row are not kept, and the rows of a run
    // after its first keep none.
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
    Place Locate(int row) const;

    // The kept rows: what each row of the list is when no run was folded.
    std::size_t KeptRowCount() const { return m_rowStart.size(); }
    std::size_t CellCount(std::size_t kept) const;
    std::size_t RowLength(std::size_t kept) const;
    std::string_view KeptCell(std::size_t kept, std::size_t column) const;
    // Offset of the row's next cell end, relative to the row's start (rows are limited to 4 GiB).
    std::uint32_t RelativeEnd(std::size_t kept) const;
    void StartKeptRow();
    // Appends a kept row with the cells of kept row source, its first cell counted up by step.
    std::uint32_t CopyKeptRow(std::size_t source, int step);
    void SetKeptCell(std::size_t kept, std::size_t column, std::string_view text);
    // Drops the last kept row.
    void PopKeptRow();
    // Adds count empty cells after the kept cells of the kept row.
    void GrowRow(std::size_t kept, std::size_t count);

    // Folds the last row into the run before it, or the rows that end the list into a new run, when their
    // numbers count up by one and their other cells are equal.
    void FoldLastRow();
    // True when kept row later reads as kept row earlier with its number step higher.
    bool Continues(std::size_t earlier, std::size_t later, int step) const;
    // Gives row (in the run of segment) a kept row of its own.
    void SplitRun(int segment, int step);
    // Makes every row a kept row of its own.
    void Unfold();

    // Copies every row's bytes into a fresh store when more than half of the store is no longer used.
    void CompactIfWasteful();
    void Rebuild(int newColumnCount, int insertedColumn, int erasedColumn, bool fold);

    int m_columnCount;
    int m_rowCount = 0;
    std::string m_bytes;
    std::vector<std::uint64_t> m_rowStart;
    // The kept row's cells are m_cellEnd[m_rowCells[r]] up to the next kept row's first one.
    std::vector<std::uint32_t> m_rowCells;
    // Kept cell c of kept row r ends at m_rowStart[r] + m_cellEnd[m_rowCells[r] + c]; it begins where cell
    // c - 1 ends.
    std::vector<std::uint32_t> m_cellEnd;
    // Empty while no run was folded: row r is then kept row r.
    std::vector<Segment> m_segments;
    // How many rows before the last, outside runs, continue each other's numbers (0: not known).
    int m_streak = 0;
    bool m_folds = true;
    std::size_t m_unused = 0;
    int m_openCells = -1;
};
