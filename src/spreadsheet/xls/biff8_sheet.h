// One worksheet substream of a BIFF8 workbook, edited in place. The records stay as they were read;
// the cell table (ROW, cell and DBCELL records) is also held per row so that cells can be looked up and
// changed. A sheet whose cells changed writes its cell table anew (rows in blocks of 32 with DBCELL
// records, DIMENSIONS and INDEX to match); an unchanged sheet writes its records back as they were,
// with only the stream positions in INDEX moved.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xls/biff8_records.h"

namespace sheet::biff {

// A cell record with the records that belong to it (a formula's STRING, SHRFMLA, ARRAY, CONTINUE).
// MULRK and MULBLANK records cover the columns first..last.
struct CellEntry {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::vector<Record> records;
};

struct RowEntry {
    std::optional<Record> row;                // the ROW record, when the file has one
    std::map<std::uint16_t, CellEntry> cells; // by first column
};

// A formula's cached result as its FORMULA record holds it (eight bytes), with the STRING record (and
// CONTINUE records) of a text result.
struct StoredResult {
    std::array<std::uint8_t, 8> value{};
    std::vector<Record> text;
};

class Biff8Sheet {
public:
    // records: a whole substream, BOF to EOF.
    static Biff8Sheet Parse(std::vector<Record> records);

    bool IsWorksheet() const;

    // Rows and columns from 0. The entry covering the cell, or null.
    const CellEntry* FindCell(int row, int column) const;
    // Calls visit(row, entry) for every cell entry, rows and columns in order.
    template <typename Visit> void ForEachCell(Visit visit) const {
        for (const auto& [row, entry] : rows_)
            for (const auto& [column, cell] : entry.cells)
                visit(row, cell);
    }
    // The SHRFMLA record that gives the formula of the cell at row, column, found through its anchor (the
    // cell a PtgExp names); null when there is none.
    const Record* SharedFormula(int anchorRow, int anchorColumn, int row, int column) const;
    // The cell's format index, when the cell has a record.
    std::optional<std::uint16_t> CellXf(int row, int column) const;
    CellArea UsedArea() const;
    // Rows and columns from 0: the first cell at or after (row, column) in row order whose record holds a
    // value (BLANK and MULBLANK records carry a format only).
    std::optional<CellPosition> NextValueCell(int row, int column) const;

    // Replaces the cell by `record` (which must address it); a MULRK or MULBLANK covering it is split.
    // Returns the record that was there, if any.
    std::optional<Record> PutCell(int row, int column, Record record);
    // Gives the formula cell at row, column that result, unless it holds it already.
    void SetFormulaResult(int row, int column, const StoredResult& result);
    // Gives the cell the format index; an empty cell becomes a BLANK cell with that format.
    void SetCellXf(int row, int column, std::uint16_t xf);

    double ColumnWidth(int column) const;
    // The cell format of the column record covering the column, if there is one.
    std::optional<std::uint16_t> ColumnXf(int column) const;
    // Gives the column its own column record with that width and the cell format xf.
    void SetColumnWidth(int column, std::uint16_t width256, std::uint16_t xf);
    void SetSelected(bool selected);

    // The substream's bytes when it starts at stream position `position`.
    Bytes Serialize(std::size_t position) const;

private:
    struct Item {
        Record record;
        bool cell = false;   // part of the cell table
        bool nested = false; // inside an embedded substream (a chart in the sheet)
    };

    std::vector<Record> CellTable() const;
    std::size_t CellTableAnchor() const;
    std::size_t FindTopLevel(std::uint16_t type) const;
    void AddCellEntry(int row, CellEntry entry);
    static std::map<std::uint16_t, CellEntry>::iterator Covering(RowEntry& row, int column);

    std::vector<Item> items_;
    std::map<int, RowEntry> rows_;
    bool cellsChanged_ = false;
    mutable std::optional<CellArea> used_;
};

} // namespace sheet::biff
