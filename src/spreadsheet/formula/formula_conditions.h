// Counts, sums and averages over several conditions: COUNTIFS, SUMIFS and AVERAGEIFS.
#pragma once

#include "spreadsheet/formula/formula_value.h"

namespace sheet::formula {

class Arguments;

Operand CountIfs(Arguments& arguments);
Operand SumIfs(Arguments& arguments);
Operand AverageIfs(Arguments& arguments);

} // namespace sheet::formula
