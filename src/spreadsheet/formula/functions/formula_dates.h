// Date functions, over the spreadsheet program's serial numbers of days (1 is 1 January 1900, 60 the
// 29 February 1900 it holds): DATE, YEAR, MONTH, DAY, DATEDIF, WEEKDAY, EDATE, EOMONTH, DATEVALUE, TODAY
// and NOW. LibreOffice counts the days before March 1900 one more (it holds no 29 February 1900): its
// serial 60 is 28 February 1900, its serial 1 is 31 December 1899.
#pragma once

#include <optional>
#include <vector>

#include "spreadsheet/document/civil_days.h"
#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

CellValue DateOf(const std::vector<CellValue>& values);
CellValue YearOf(const std::vector<CellValue>& values);
CellValue MonthOf(const std::vector<CellValue>& values);
CellValue DayOf(const std::vector<CellValue>& values);
CellValue DateDifference(const std::vector<CellValue>& values);
CellValue WeekdayOf(const std::vector<CellValue>& values);
CellValue MonthsLater(const std::vector<CellValue>& values); // EDATE
CellValue EndOfMonth(const std::vector<CellValue>& values);  // EOMONTH
CellValue DateValueOf(const std::vector<CellValue>& values);
// TODAY and NOW: the date and the moment the calculation takes as now (Arguments::Today), the same for
// every formula of it.
Operand Today(Arguments& arguments);
Operand Now(Arguments& arguments);

// The date of a serial number as the spreadsheet program shows it, its fraction dropped (0 is 0 January
// 1900, 60 the 29 February 1900); nullopt for a negative one or one past 31 December 9999.
std::optional<CivilDate> DateOfSerialNumber(double serial);

// The local date and time of the system clock as a serial number (its fraction the time of day), or the
// one tests set.
double LocalDateSerial();
// Makes LocalDateSerial give `serial` from now on, or the system's moment again for nullopt: tests that
// compute TODAY and NOW do not depend on the day they run.
void SetLocalDateForTesting(std::optional<double> serial);

} // namespace sheet::formula
