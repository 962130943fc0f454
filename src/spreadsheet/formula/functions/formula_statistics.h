// Statistics over the numbers of a list (as SUM takes them: texts, logical values and empty cells of
// references and arrays do not count): MODE and MODE.SNGL, PERCENTILE and PERCENTILE.INC, QUARTILE and
// QUARTILE.INC, PERCENTRANK and PERCENTRANK.INC, and FREQUENCY.
#pragma once

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

Operand Mode(Arguments& arguments);
Operand Percentile(Arguments& arguments);
Operand Quartile(Arguments& arguments);
Operand PercentRank(Arguments& arguments);
Operand Frequency(Arguments& arguments);

} // namespace sheet::formula
