// What a function reads of an area: a view into the cells the calculation holds, made in constant time and
// copying nothing, however large the area.
#pragma once

#include <memory>

#include "spreadsheet/formula/evaluation/formula_held_column.h"
#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

// The cells of an area that lie within its sheet's used area (the others are empty): that part, read row by
// row. part.rows is 0 when none lies within. The view reads the cells as they stand when it reads them.
struct AreaValues {
    Area part;
    std::shared_ptr<const HeldSheet> cells; // null when part holds no cell

    CellValue At(int rowOffset, int columnOffset) const {
        return cells ? cells->At(part.row + rowOffset, part.column + columnOffset) : CellValue{};
    }
    // The cell at (row, column) from the top left of `area`, the area these values were read for: empty
    // beyond the used part.
    CellValue InArea(const Area& area, int row, int column) const {
        const int r = row + area.row - part.row;
        const int c = column + area.column - part.column;
        return r >= 0 && r < part.rows && c >= 0 && c < part.columns ? At(r, c) : CellValue{};
    }
    // The column at offset columnOffset of the part, for reading its numbers and kinds directly; null when
    // it holds no cell.
    const HeldColumn* Column(int columnOffset) const {
        return cells ? cells->Column(part.column + columnOffset) : nullptr;
    }
    // The held cells of the part's column at offset columnOffset, one after another (see
    // HeldColumn::Contiguous); nullopt when the column holds its cells apart.
    std::optional<HeldColumn::Stretch> Stretch(int columnOffset) const {
        const HeldColumn* column = Column(columnOffset);
        if (column == nullptr) {
            return HeldColumn::Stretch{};
        }
        return column->Contiguous(part.row, part.rows);
    }
    // Hands visit(value) each cell of the part, row by row.
    template <class Visit> void ForEach(Visit visit) const {
        for (int r = 0; r < part.rows; ++r) {
            for (int c = 0; c < part.columns; ++c) {
                visit(At(r, c));
            }
        }
    }
};

} // namespace sheet::formula
