/*
 * Implements the Range automation object over a shared WorkbookState. Each Range holds a sheet
 * index, a block of cells and a unit that decides whether Count and Item step through cells, rows
 * or columns. Item, EntireColumn, Columns, Rows and GetFont hand out new objects built on the same
 * state, and the caller owns each one's starting reference. Reads and writes go through the
 * state's WorkbookDocument, and work over many cells is first bounded by CellsToVisit.
 */
#include "spreadsheet/automation/sheet_range.h"

#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "spreadsheet/automation/automation_args.h"
#include "spreadsheet/automation/sheet_font.h"
#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/cell_entry.h"

namespace sheet {

namespace {

// Fonts are set cell by cell; a bounded range larger than this is refused rather than filled.
constexpr long long kMaxCellsToStyle = 1'000'000;
// Padding of an automatically fitted column, in characters.
constexpr double kFitPadding = 1.0;

// The error code of a cell as Value2 hands it over (0x800A0000 | 2000 + code, as CVErr gives it).
SCODE ErrorScode(int code) {
    return static_cast<SCODE>(0x800A0000u | static_cast<unsigned>(2000 + code));
}

} // namespace

// A block spanning every row or every column skips the size limit and is intersected with the used
// area instead. Example: whole columns B:C with a used area of rows 3 to 7 give rows 3 to 7 of
// B:C.
CellBlock CellsToVisit(const WorkbookState& state, int sheet, const CellBlock& block) {
    const bool wholeColumns = block.row == 1 && block.rows == state.maxRows;
    const bool wholeRows = block.column == 1 && block.columns == state.maxColumns;
    if (!wholeColumns && !wholeRows) {
        // The product is taken in long long so that a large block cannot wrap to a small count.
        if (static_cast<long long>(block.rows) * block.columns > kMaxCellsToStyle) {
            throw SpreadsheetError("The range is too large for this operation.");
        }
        return block;
    }
    const CellArea used = state.Document().UsedArea(sheet);
    CellBlock cells = block;
    if (wholeColumns) {
        cells.row = used.firstRow;
        cells.rows = used.rowCount;
    }
    if (wholeRows) {
        cells.column = used.firstColumn;
        cells.columns = used.columnCount;
    }
    // End positions are exclusive. The intersection keeps the block's own bounds, and the max with
    // zero turns a block outside the used area into an empty one.
    const int lastRow = std::min(block.row + block.rows, cells.row + cells.rows);
    const int lastColumn = std::min(block.column + block.columns, cells.column + cells.columns);
    cells.row = std::max(block.row, cells.row);
    cells.column = std::max(block.column, cells.column);
    cells.rows = std::max(0, lastRow - cells.row);
    cells.columns = std::max(0, lastColumn - cells.column);
    return cells;
}

Range::Range(std::shared_ptr<WorkbookState> state, int sheet, CellBlock block, Unit unit)
    : state_(std::move(state)), sheet_(sheet), block_(block), unit_(unit) {}

long Range::Count() const {
    // Rows is the default; Columns counts columns, and Cells multiplies in long long so that a
    // count beyond INT_MAX is refused rather than wrapped.
    long long count = block_.rows;
    if (unit_ == Unit::Columns) {
        count = block_.columns;
    } else if (unit_ == Unit::Cells) {
        count *= block_.columns;
    }
    if (count > INT_MAX) {
        throw SpreadsheetError("Overflow: the range has more cells than Count can give.");
    }
    return static_cast<long>(count);
}

VARIANT Range::Value2() const {
    if (block_.rows != 1 || block_.columns != 1) {
        throw SpreadsheetError(
            "Value2 of a range of several cells is not available; read the cells one by one.");
    }
    const CellValue cell = state_->Document().Cell(sheet_, block_.row, block_.column);
    switch (cell.type) {
    case CellValue::Type::String: {
        bool lost = false;
        // The text is converted to the system code page. When characters are lost, the returned
        // text goes through FourByteFormsAsQuestionMarks, and the converted text is kept alongside
        // in bstrLost.
        std::string kept = platform::Utf8ToCodePageKeepingLost(cell.text, platform::kSystemCodePage, &lost);
        if (!lost)
            return VariantText(std::move(kept));
        VARIANT v = VariantText(platform::FourByteFormsAsQuestionMarks(kept));
        v.bstrLost = std::move(kept);
        return v;
    }
    case CellValue::Type::Number:
        return VariantR8(cell.number);
    case CellValue::Type::Bool:
        return VariantBool(cell.boolean);
    case CellValue::Type::Error: {
        VARIANT v;
        v.vt = VT_ERROR;
        v.scode = ErrorScode(cell.errorCode);
        return v;
    }
    case CellValue::Type::Empty:
        break;
    }
    return VARIANT{};
}

Font* Range::GetFont() const {
    state_->Document();
    return new Font(state_, sheet_, block_);
}

Range* Range::EntireColumn() const {
    // Rows 1 to maxRows of the same columns, so the new range counts as whole columns for
    // CellsToVisit and AutoFit.
    return new Range(state_, sheet_, CellBlock{1, block_.column, state_->maxRows, block_.columns});
}

Range* Range::Columns() const {
    return new Range(state_, sheet_, block_, Unit::Columns);
}

Range* Range::Rows() const {
    return new Range(state_, sheet_, block_, Unit::Rows);
}

CellBlock Range::CellAt(const VARIANT& rowIndex, const VARIANT& columnIndex) const {
    CellBlock cell{block_.row, block_.column, 1, 1};
    const long index = ArgNumber(rowIndex, "RowIndex");
    // A range starting at B3 with RowIndex 2 and ColumnIndex "C" or 3 gives row 4, column D,
    // counted from the range's own corner.
    if (ArgGiven(columnIndex)) {
        long column = 0;
        if (columnIndex.vt == VT_BSTR) {
            // A result of 0 is treated as unreadable letters.
            column = ParseColumnLetters(columnIndex.bstrVal);
            if (column == 0) {
                throw SpreadsheetError("Type mismatch in the argument ColumnIndex.");
            }
        } else {
            column = ArgNumber(columnIndex, "ColumnIndex");
        }
        cell.row = static_cast<int>(block_.row + index - 1);
        cell.column = static_cast<int>(block_.column + column - 1);
    } else if (unit_ == Unit::Rows) {
        cell = CellBlock{static_cast<int>(block_.row + index - 1), block_.column, 1, block_.columns};
    } else if (unit_ == Unit::Columns) {
        cell = CellBlock{block_.row, static_cast<int>(block_.column + index - 1), block_.rows, 1};
    } else {
        // Cells are numbered row by row: with 3 columns, index 5 is offset 4, which is row offset
        // 1 and column offset 1. Only this branch rejects an index below 1; the other branches
        // rely on the bounds check below.
        if (index < 1) {
            throw SpreadsheetError("The cell index lies outside the worksheet.");
        }
        cell.row = static_cast<int>(block_.row + (index - 1) / block_.columns);
        cell.column = static_cast<int>(block_.column + (index - 1) % block_.columns);
    }
    // The whole resulting block, not only its first cell, must lie inside the sheet.
    if (cell.row < 1 || cell.column < 1 || cell.row + cell.rows - 1 > state_->maxRows ||
        cell.column + cell.columns - 1 > state_->maxColumns) {
        throw SpreadsheetError("The cell index lies outside the worksheet.");
    }
    return cell;
}

VARIANT Range::Item(const VARIANT& rowIndex, const VARIANT& columnIndex) const {
    state_->Document();
    VARIANT result;
    result.vt = VT_DISPATCH;
    result.pdispVal = new Range(state_, sheet_, CellAt(rowIndex, columnIndex));
    return result;
}

void Range::SetItem(const VARIANT& rowIndex, const VARIANT& columnIndex, const VARIANT& value) {
    WorkbookDocument& document = state_->Document();
    const CellBlock cell = CellAt(rowIndex, columnIndex);
    // A Rows or Columns range without a column index yields a whole row or column, and that cannot
    // take a single value.
    if (cell.rows != 1 || cell.columns != 1) {
        throw SpreadsheetError("A value can be put into one cell at a time.");
    }
    switch (value.vt) {
    case VT_BSTR: {
        const std::string text = platform::CodePageToUtf8(value.bstrVal);
        // The size check means a lone apostrophe is not stripped and is handled like any other
        // text.
        if (text.size() > 1 && text[0] == '\'') {
            // A leading apostrophe marks the rest as a text, whatever it looks like.
            document.SetCellText(sheet_, cell.row, cell.column, text.substr(1));
        } else if (const std::optional<double> number = PlainNumber(text)) {
            document.SetCellNumber(sheet_, cell.row, cell.column, *number);
        } else {
            document.SetCellText(sheet_, cell.row, cell.column, text);
        }
        return;
    }
    case VT_I2:
    case VT_I4:
        // Only VT_I2 and VT_I4 reach ArgNumber here; VT_BOOL and other types fall to the mismatch
        // below.
        document.SetCellNumber(sheet_, cell.row, cell.column, ArgNumber(value, "RHS"));
        return;
    case VT_R8:
        document.SetCellNumber(sheet_, cell.row, cell.column, value.dblVal);
        return;
    case VT_EMPTY:
        document.SetCellText(sheet_, cell.row, cell.column, std::string());
        return;
    default:
        throw SpreadsheetError("Type mismatch in the value put into the cell.");
    }
}

VARIANT Range::AutoFit() {
    WorkbookDocument& document = state_->Document();
    const bool wholeRows = block_.column == 1 && block_.columns == state_->maxColumns;
    const bool wholeColumns = block_.row == 1 && block_.rows == state_->maxRows;
    // Fitting rows changes nothing. A whole-sheet block counts as whole columns and is fitted
    // below.
    if (unit_ == Unit::Rows || (wholeRows && !wholeColumns)) {
        return VariantBool(true); // row heights follow their contents by themselves here
    }
    if (unit_ != Unit::Columns && !wholeColumns) {
        throw SpreadsheetError("AutoFit method of Range class failed: select whole rows or columns.");
    }
    // Only the cells of the used area can hold a text.
    const CellArea used = document.UsedArea(sheet_);
    // The bounds are clipped to the used area with exclusive ends, as in CellsToVisit.
    const int firstRow = std::max(block_.row, used.firstRow);
    const int endRow = std::min(block_.row + block_.rows, used.firstRow + used.rowCount);
    const int firstColumn = std::max(block_.column, used.firstColumn);
    const int endColumn = std::min(block_.column + block_.columns, used.firstColumn + used.columnCount);
    for (int column = firstColumn; column < endColumn; ++column) {
        int widest = 0;
        for (int row = firstRow; row < endRow; ++row) {
            widest = std::max(widest, TextUnits(ShownText(document.Cell(sheet_, row, column))));
        }
        // A column with no shown text keeps its width; otherwise a widest text of 12 units gives a
        // width of 13 with the padding.
        if (widest > 0) {
            document.SetColumnWidth(sheet_, column, widest + kFitPadding);
        }
    }
    return VariantBool(true);
}

} // namespace sheet
