// Range: a rectangle of cells of one worksheet, counted as cells, rows or columns.
#pragma once

#include <memory>

#include "spreadsheet/automation/dispatch.h"
#include "spreadsheet/automation/variant.h"
#include "spreadsheet/automation/workbook_state.h"

namespace sheet {

class Font;

class Range final : public IDispatch {
public:
    enum class Unit { Cells, Rows, Columns };

    Range(std::shared_ptr<WorkbookState> state, int sheet, CellBlock block, Unit unit = Unit::Cells);

    // Cells, rows or columns of the range by its unit; fails when the number does not fit a long.
    long Count() const;
    // The value of a single cell: VT_EMPTY, VT_BSTR (code page), VT_R8, VT_BOOL or VT_ERROR.
    VARIANT Value2() const;
    Font* GetFont() const;
    Range* EntireColumn() const;
    Range* Columns() const;
    Range* Rows() const;
    // The cell at (row, column) counted from the range's first cell, as a VT_DISPATCH range; with the
    // column omitted, the index-th cell, row or column of the range by its unit.
    VARIANT Item(const VARIANT& rowIndex, const VARIANT& columnIndex) const;
    // Writes value into that cell as the spreadsheet program stores a typed entry.
    void SetItem(const VARIANT& rowIndex, const VARIANT& columnIndex, const VARIANT& value);
    long Column() const { return block_.column; }
    long Row() const { return block_.row; }
    // Fits the widths of the range's columns to their texts; returns VT_BOOL true.
    VARIANT AutoFit();

    const CellBlock& Block() const { return block_; }
    int Sheet() const { return sheet_; }

private:
    CellBlock CellAt(const VARIANT& rowIndex, const VARIANT& columnIndex) const;

    std::shared_ptr<WorkbookState> state_;
    int sheet_;
    CellBlock block_;
    Unit unit_;
};

// The part of block that holds cells: whole rows and columns are cut down to the sheet's used area.
CellBlock CellsToVisit(const WorkbookState& state, int sheet, const CellBlock& block);

} // namespace sheet
