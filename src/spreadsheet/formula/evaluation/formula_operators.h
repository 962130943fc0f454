// The operators of formulas: on single values by the spreadsheet program's rules of coercion, and item by
// item over arrays.
#pragma once

#include "spreadsheet/formula/evaluation/formula_arrays.h"
#include "spreadsheet/formula/evaluation/formula_value.h"
#include "spreadsheet/formula/parse/formula_parser.h"

namespace sheet::formula {

// Whether op, a comparison, holds of two values whose order is `order` (negative, 0 or positive).
bool OrderPasses(BinaryOp op, int order);
CellValue ApplyBinary(BinaryOp op, const CellValue& left, const CellValue& right);
CellValue Negated(const CellValue& value);
CellValue Percented(const CellValue& value);

// An operator over operands of which at least one is an array. Where an array's fill steps (the row
// numbers of a whole column), an operator with a single value keeps the result costing what the formula
// holds: + - * / give a stepping fill again, a comparison a fill that no longer steps (the few items before
// it settles are held); anything else is computed item by item.
Operand BinaryOverArrays(BinaryOp op, const Operand& left, const Operand& right, ItemBudget& budget);
Operand UnaryOverArray(CellValue (*apply)(const CellValue&), const Operand& operand, ItemBudget& budget);

} // namespace sheet::formula
