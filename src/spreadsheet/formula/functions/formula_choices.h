// The functions that choose what they give: IF, IFERROR, IFNA and CHOOSE. Given a single condition (error
// test, index), each computes only what it gives; given an array, each gives an array, item by item.
#pragma once

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

// A value the function chooses item by item: 0 when it is left out (IF(A1,,1)), `absent` when it is not
// given at all; a reference gives its cells as an array.
Operand Branch(Arguments& arguments, int index, const CellValue& absent);

// IF and CHOOSE, which the spreadsheet program computes by jumping to the value they give, take their
// condition outside the array context of SUMPRODUCT's arguments and the lookups' tables there: a range in
// it gives its cell in the formula's row, where LibreOffice gives its cells as an array. A formula where
// that makes a difference (the condition `selector`, argument `index`) is not computed (NotComputable);
// an array the condition makes anyway (of constants) stands.
void RefuseInArgumentArrays(Arguments& arguments, const Operand& selector, int index);

Operand If(Arguments& arguments);
Operand IfError(Arguments& arguments);
Operand IfNotAvailable(Arguments& arguments);
Operand Choose(Arguments& arguments);

} // namespace sheet::formula
