#include "spreadsheet/formula/calculation/formula_held_cells.h"

namespace sheet::formula {

void HeldCells::Read(int sheet, HeldSheet& held, const std::function<bool(int row, int column)>& take) {
    workbook_.ReadCells(sheet, workbook_.UsedArea(sheet),
                        [&](int row, int column, bool formula, const CellValue& stored) {
                            if (!take(row, column)) {
                                return;
                            }
                            ++cellsRead_;
                            HeldColumn& to = held.EnsureColumn(column);
                            if (!formula) {
                                to.Set(row, stored);
                            } else if (std::optional<CellValue> result = resultOf_(sheet, row, column)) {
                                to.Set(row, *result);
                            } else {
                                to.Set(row, CellValue{}, true);
                            }
                        });
}

const std::shared_ptr<HeldSheet>& HeldCells::Sheet(int sheet) {
    if (sheet >= static_cast<int>(sheets_.size())) {
        sheets_.resize(static_cast<std::size_t>(sheet) + 1);
    }
    std::shared_ptr<HeldSheet>& held = sheets_[static_cast<std::size_t>(sheet)];
    if (!held) {
        held = std::make_shared<HeldSheet>();
        Read(sheet, *held, [](int, int) { return true; });
    }
    return held;
}

void HeldCells::SetResult(int sheet, int row, int column, const CellValue& value) {
    if (sheet < static_cast<int>(sheets_.size()) && sheets_[static_cast<std::size_t>(sheet)]) {
        sheets_[static_cast<std::size_t>(sheet)]->EnsureColumn(column).Set(row, value);
    }
}

void HeldCells::Refresh(const std::function<bool(int sheet, int row, int column)>& changed) {
    for (std::size_t s = 0; s < sheets_.size(); ++s) {
        if (!sheets_[s]) {
            continue;
        }
        const int sheet = static_cast<int>(s);
        HeldSheet& held = *sheets_[s];
        // A changed cell the workbook no longer holds reads empty; the others are read again.
        held.EmptyWhere([&](int row, int column) { return changed(sheet, row, column); });
        Read(sheet, held, [&](int row, int column) { return changed(sheet, row, column); });
    }
}

} // namespace sheet::formula
