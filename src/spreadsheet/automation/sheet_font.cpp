/*
 * Applies a font change to each cell that CellsToVisit yields for the font's range, with one
 * SetCellFont call per cell. Each setter fills one field of a FontChange and hands it to Apply.
 */
#include "spreadsheet/automation/sheet_font.h"

#include "spreadsheet/automation/automation_args.h"
#include "spreadsheet/automation/sheet_range.h"

namespace sheet {

Font::Font(std::shared_ptr<WorkbookState> state, int sheet, CellBlock block)
    : state_(std::move(state)), sheet_(sheet), block_(block) {}

void Font::Apply(const FontChange& change) {
    WorkbookDocument& document = state_->Document();
    const CellBlock cells = CellsToVisit(*state_, sheet_, block_);
    for (int row = cells.row; row < cells.row + cells.rows; ++row) {
        for (int column = cells.column; column < cells.column + cells.columns; ++column) {
            document.SetCellFont(sheet_, row, column, change);
        }
    }
}

void Font::SetBold(const VARIANT& bold) {
    FontChange change;
    change.bold = ArgFlag(bold, "Bold");
    Apply(change);
}

void Font::SetColor(const VARIANT& color) {
    const long value = ArgNumber(color, "Color");
    // The colour is checked before any cell is touched, so a value out of range leaves every cell
    // as it was.
    if (value < 0 || value > 0xFFFFFF) {
        throw SpreadsheetError("Unable to set the Color property of the Font class.");
    }
    FontChange change;
    change.color = static_cast<std::uint32_t>(value);
    Apply(change);
}

} // namespace sheet
