// Counts, sums, averages and extremes over conditions: COUNTIF, SUMIF, AVERAGEIF, COUNTIFS, SUMIFS,
// AVERAGEIFS, MAXIFS and MINIFS; and COUNTBLANK. Each takes its criteria as single values, so that a range
// or an array of criteria gives an array of results (the evaluator applies them once a criterion).
#pragma once

#include <optional>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

Operand SumIf(Arguments& arguments);
Operand AverageIf(Arguments& arguments);
Operand CountIfs(Arguments& arguments);
// COUNTIF given an array of criteria (argument 1): the range is read once and indexed, so that each
// criterion costs a search rather than a pass over the range. nullopt for more than one pair.
std::optional<Operand> CountIfOverItems(Arguments& arguments, int index, const Operand& criteria);
Operand SumIfs(Arguments& arguments);
Operand AverageIfs(Arguments& arguments);
Operand MaxIfs(Arguments& arguments);
Operand MinIfs(Arguments& arguments);
Operand CountBlank(Arguments& arguments);

} // namespace sheet::formula
