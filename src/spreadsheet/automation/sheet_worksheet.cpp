#include "spreadsheet/automation/sheet_worksheet.h"

#include <algorithm>
#include <optional>

#include "platform/codepage.h"
#include "spreadsheet/automation/automation_args.h"
#include "spreadsheet/automation/sheet_range.h"
#include "spreadsheet/document/a1_reference.h"

namespace sheet {

namespace {

// One A1 text as a block of cells: a cell, a cell range, whole columns ("A:C") or whole rows ("2:5").
std::optional<CellBlock> ParseBlock(const std::string& text, const WorkbookState& state) {
    const std::size_t colon = text.find(':');
    const std::string first = text.substr(0, colon);
    const std::string last = colon == std::string::npos ? first : text.substr(colon + 1);
    const auto strip = [](std::string part) {
        part.erase(std::remove(part.begin(), part.end(), '$'), part.end());
        return part;
    };
    CellBlock block;
    if (const auto a = ParseCellRef(first), b = ParseCellRef(last); a && b) {
        block = CellBlock{std::min(a->row, b->row), std::min(a->column, b->column),
                          std::abs(a->row - b->row) + 1, std::abs(a->column - b->column) + 1};
    } else if (const int c1 = ParseColumnLetters(strip(first)), c2 = ParseColumnLetters(strip(last));
               colon != std::string::npos && c1 > 0 && c2 > 0) {
        block = CellBlock{1, std::min(c1, c2), state.maxRows, std::abs(c1 - c2) + 1};
    } else if (colon != std::string::npos) {
        const auto row = [](const std::string& part) -> int {
            if (part.empty() || part.size() > 7 ||
                part.find_first_not_of("0123456789") != std::string::npos) {
                return 0;
            }
            return std::stoi(part);
        };
        const int r1 = row(strip(first));
        const int r2 = row(strip(last));
        if (r1 < 1 || r2 < 1) {
            return std::nullopt;
        }
        block = CellBlock{std::min(r1, r2), 1, std::abs(r1 - r2) + 1, state.maxColumns};
    } else {
        return std::nullopt;
    }
    if (block.row + block.rows - 1 > state.maxRows || block.column + block.columns - 1 > state.maxColumns) {
        return std::nullopt;
    }
    return block;
}

CellBlock BlockOf(const VARIANT& cell, const WorkbookState& state, int sheet, const char* argument) {
    if (cell.vt == VT_DISPATCH) {
        const auto* range = dynamic_cast<const Range*>(cell.pdispVal);
        if (range == nullptr || range->Sheet() != sheet) {
            throw SpreadsheetError(std::string("Type mismatch in the argument ") + argument + ".");
        }
        return range->Block();
    }
    const std::optional<CellBlock> block = ParseBlock(ArgText(cell, argument), state);
    if (!block) {
        throw SpreadsheetError("Method Range of Worksheet failed: \"" + cell.bstrVal +
                               "\" is not a cell reference.");
    }
    return *block;
}

} // namespace

Worksheet::Worksheet(std::shared_ptr<WorkbookState> state, int sheet)
    : state_(std::move(state)), sheet_(sheet) {}

std::string Worksheet::Name() const {
    return platform::Utf8ToCodePage(state_->Document().SheetName(sheet_));
}

Range* Worksheet::GetRange(const VARIANT& cell1, const VARIANT& cell2) const {
    state_->Document();
    CellBlock block = BlockOf(cell1, *state_, sheet_, "Cell1");
    if (ArgGiven(cell2)) {
        const CellBlock other = BlockOf(cell2, *state_, sheet_, "Cell2");
        const int lastRow = std::max(block.row + block.rows, other.row + other.rows);
        const int lastColumn = std::max(block.column + block.columns, other.column + other.columns);
        block.row = std::min(block.row, other.row);
        block.column = std::min(block.column, other.column);
        block.rows = lastRow - block.row;
        block.columns = lastColumn - block.column;
    }
    return new Range(state_, sheet_, block);
}

Range* Worksheet::UsedRange() const {
    const CellArea area = state_->Document().UsedArea(sheet_);
    return new Range(state_, sheet_,
                     CellBlock{area.firstRow, area.firstColumn, area.rowCount, area.columnCount});
}

Range* Worksheet::Cells() const {
    state_->Document();
    return new Range(state_, sheet_, CellBlock{1, 1, state_->maxRows, state_->maxColumns});
}

bool Worksheet::NextValueCell(long& row, long& column) const {
    long fromRow = std::max(1L, row);
    long fromColumn = std::max(1L, column);
    if (fromColumn > state_->maxColumns) {
        ++fromRow;
        fromColumn = 1;
    }
    if (fromRow > state_->maxRows) {
        return false;
    }
    const std::optional<CellPosition> next =
        state_->Document().NextValueCell(sheet_, static_cast<int>(fromRow), static_cast<int>(fromColumn));
    if (!next) {
        return false;
    }
    row = next->row;
    column = next->column;
    return true;
}

void Worksheet::Activate() {
    state_->Document().SetActiveSheet(sheet_);
}

Worksheets::Worksheets(std::shared_ptr<WorkbookState> state) : state_(std::move(state)) {}

long Worksheets::Count() const {
    return state_->Document().SheetCount();
}

Worksheet* Worksheets::Item(const VARIANT& index) const {
    WorkbookDocument& document = state_->Document();
    if (index.vt == VT_BSTR) {
        const std::string wanted = platform::CodePageToUtf8(index.bstrVal);
        for (int i = 0; i < document.SheetCount(); ++i) {
            if (document.SheetName(i) == wanted) {
                return new Worksheet(state_, i);
            }
        }
        throw SpreadsheetError("Subscript out of range: there is no worksheet named \"" + index.bstrVal +
                               "\".");
    }
    const long number = ArgNumber(index, "Index");
    if (number < 1 || number > document.SheetCount()) {
        throw SpreadsheetError("Subscript out of range: there is no worksheet number " +
                               std::to_string(number) + ".");
    }
    return new Worksheet(state_, static_cast<int>(number - 1));
}

} // namespace sheet
