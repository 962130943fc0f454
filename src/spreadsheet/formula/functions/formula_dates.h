// Date functions, over the spreadsheet program's serial numbers of days (1 is 1 January 1900, 60 the
// 29 February 1900 it holds): DATE, YEAR, MONTH, DAY, DATEDIF and TODAY.
#pragma once

#include <optional>
#include <vector>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

CellValue DateOf(const std::vector<CellValue>& values);
CellValue YearOf(const std::vector<CellValue>& values);
CellValue MonthOf(const std::vector<CellValue>& values);
CellValue DayOf(const std::vector<CellValue>& values);
CellValue DateDifference(const std::vector<CellValue>& values);
// TODAY: the date the calculation takes as today (Arguments::Today), the same for every formula of it.
Operand Today(Arguments& arguments);

// The local date of the system clock as a serial number, or the one tests set.
double LocalDateSerial();
// Makes LocalDateSerial give `serial` (a whole number) from now on, or the system's date again for
// nullopt: tests that compute TODAY do not depend on the day they run.
void SetLocalDateForTesting(std::optional<double> serial);

} // namespace sheet::formula
