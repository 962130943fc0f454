// Computing a parsed formula over the cells of a workbook.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "spreadsheet/formula/formula_parser.h"
#include "spreadsheet/formula/formula_value.h"

namespace sheet::formula {

// The cells of an area that lie within its sheet's used area (the others are empty): that part, and its
// values row by row. part.rows is 0 when none lies within.
struct AreaValues {
    Area part;
    std::shared_ptr<const std::vector<CellValue>> values;

    const CellValue& At(int rowOffset, int columnOffset) const {
        return (*values)[static_cast<std::size_t>(rowOffset) * part.columns + columnOffset];
    }
    // The cell at (row, column) from the top left of `area`, the area these values were read for: empty
    // beyond the used part.
    const CellValue& InArea(const Area& area, int row, int column) const {
        static const CellValue empty;
        const int r = row + area.row - part.row;
        const int c = column + area.column - part.column;
        return r >= 0 && r < part.rows && c >= 0 && c < part.columns ? At(r, c) : empty;
    }
};

// Where a formula's references read: each cell's value, its own formula computed.
class CellSource {
public:
    virtual ~CellSource() = default;
    virtual CellValue Cell(int sheet, int row, int column) = 0;
    virtual AreaValues Values(const Area& area) = 0;
    // The area a reference's text names ("B3", "Sheet2!A1:B9", a defined name), read as a formula on
    // ownSheet writes it; nullopt when it names none.
    virtual std::optional<Area> ReferenceOf(std::string_view text, int ownSheet) = 0;
};

// The arguments of a function call, each computed when the function asks for it.
class Arguments {
public:
    virtual ~Arguments() = default;
    virtual int Count() const = 0;
    // The argument was left out (IF(A1,,1)).
    virtual bool Missing(int index) const = 0;
    // The argument as a reference when it is one (A1:B9, or a function that gives a reference), else its
    // single value.
    virtual Operand Reference(int index) = 0;
    // The argument's single value: a reference gives the cell in the formula's own row or column.
    virtual CellValue Value(int index) = 0;
    // The argument as an array: references read whole, operators and functions applied cell by cell.
    virtual Operand ArrayOf(int index) = 0;
    virtual AreaValues Values(const Area& area) = 0;
    virtual std::optional<Area> ReferenceOf(std::string_view text) = 0;
    // Where the formula stands.
    virtual int Sheet() const = 0;
    virtual int Row() const = 0;
    virtual int Column() const = 0;
    // Counts the items of an array a function makes against the formula's limit (kMaxArrayCells).
    virtual void Spend(long long items) = 0;
};

// The most array items one formula holds, all its arrays together (the items of an array that lie
// beyond the sheet's used area are one fill value and do not count): some 120 MB at most, whatever a
// hostile formula asks for.
inline constexpr long long kMaxArrayCells = 2 << 20;

// The value of a formula that stands in (row, column) of some sheet (its references name their sheets): a
// single value; a formula that gives an empty cell's value gives 0. Throws NotComputable.
CellValue Evaluate(const ParsedFormula& formula, CellSource& cells, int row, int column);

} // namespace sheet::formula
