// Arrays whose items are all numbers (or all TRUE and FALSE) held as doubles, and the operators over them
// as loops over those doubles: exactly what the operators give item by item, without a value for each item.
#pragma once

#include <optional>
#include <vector>

#include "spreadsheet/formula/evaluation/formula_area_values.h"
#include "spreadsheet/formula/evaluation/formula_arrays.h"
#include "spreadsheet/formula/evaluation/formula_value.h"
#include "spreadsheet/formula/parse/formula_parser.h"

namespace sheet::formula {

// An array of rows x columns holding the cells `values` views over `part` (empty beyond it): as numbers,
// read straight from the calculation's columns, when the cells are all numbers or all TRUE and FALSE;
// else as the cells.
Operand ArrayOfArea(int rows, int columns, const Area& part, const AreaValues& values,
                    NumberBuffers* buffers);

// The array holding its items as numbers, when it holds values that are all numbers or all TRUE and FALSE;
// nullopt for any other operand.
std::optional<Operand> AsNumbers(const Operand& array, NumberBuffers* buffers);

// op over two operands of which one at least is an array of several items, as a loop over numbers: when
// the arrays hold numbers (or can), the single values are numbers (or TRUE, FALSE or empty), and no array
// holds a fill where the result's items differ. Counted as Itemwise counts; an error that arises in an item
// (x/0) makes the result hold values. nullopt when the operands are not so (nothing is counted then).
std::optional<Operand> NumericBinary(BinaryOp op, const Operand& left, const Operand& right,
                                     ItemBudget& budget);

// op, a comparison, between the cells of one column of an area (rows x columns, `values` viewing its held
// `part`) and one value (an array of one item counts as one) that is a number, TRUE, FALSE or empty (on the
// left when valueFirst): what the area read as an array and compared gives, and counted as that, but reading
// the column's numbers where the calculation holds them rather than copying them first. nullopt when the
// cells are not all numbers (or all TRUE and FALSE) held in one stretch, or the value is of another kind
// (nothing is counted then).
std::optional<Operand> CompareCellsWithValue(BinaryOp op, int rows, int columns, const Area& part,
                                             const AreaValues& values, const Operand& value, bool valueFirst,
                                             ItemBudget& budget);

// op between the cells of an area (rows x columns, `values` viewing its held `part`) and one text, the text
// on the left when textFirst: TRUE and FALSE as the comparison gives them item by item over the area's array,
// read straight from the columns the calculation holds, and counted as making that array and comparing it.
// nullopt when a cell is an error or a column holds its cells apart (nothing is counted then).
std::optional<Operand> CompareCellsWithText(BinaryOp op, int rows, int columns, const Area& part,
                                            const AreaValues& values, const CellValue& text, bool textFirst,
                                            ItemBudget& budget);

// -x (negate) or x% over an array of several items that holds numbers (or can), as a loop; nullopt for
// any other operand.
std::optional<Operand> NumericUnary(bool negate, const Operand& operand, ItemBudget& budget);

} // namespace sheet::formula
