// The functions that give the value of the first case that holds: IFS (conditions) and SWITCH (values
// matched). Given single values, each computes only the cases up to the one it gives; given an array, each
// gives an array, item by item.
#pragma once

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

// IFS(condition1, value1, ...): the value of the first condition that is TRUE; #N/A when none is. A
// condition without its value is not computed (the spreadsheet program does not take such a formula).
Operand Ifs(Arguments& arguments);
// SWITCH(expression, value1, result1, ..., [default]): the result of the first value equal to the
// expression (as = compares them), else the default, else #N/A.
Operand Switch(Arguments& arguments);

} // namespace sheet::formula
