// Functions over lists of values given as references, arrays and single values: SUM, AVERAGE, MAX, MIN,
// COUNT, COUNTA, AND, OR, PRODUCT, MEDIAN, the standard deviations, LARGE, SMALL, RANK, RANK.AVG and
// SUMPRODUCT.
#pragma once

#include <optional>
#include <vector>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

// The numbers of the arguments first .. last - 1 as SUM takes them (the numbers in references and arrays,
// each single argument that reads as a number), in their order; or the error value that stops them.
std::optional<CellValue> NumbersOf(Arguments& arguments, int first, int last, std::vector<double>& numbers);

Operand Sum(Arguments& arguments);
Operand Average(Arguments& arguments);
Operand Largest(Arguments& arguments);
Operand Smallest(Arguments& arguments);
Operand Count(Arguments& arguments);
Operand CountA(Arguments& arguments);
Operand AllTrue(Arguments& arguments);
Operand AnyTrue(Arguments& arguments);
Operand Product(Arguments& arguments);
Operand Median(Arguments& arguments);
Operand SampleDeviation(Arguments& arguments);
Operand PopulationDeviation(Arguments& arguments);
Operand Large(Arguments& arguments);
Operand Small(Arguments& arguments);
Operand Rank(Arguments& arguments);
Operand RankAverage(Arguments& arguments);
Operand SumProduct(Arguments& arguments);

} // namespace sheet::formula
