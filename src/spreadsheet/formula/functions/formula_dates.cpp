#include "spreadsheet/formula/functions/formula_dates.h"

#include <atomic>
#include <cmath>
#include <ctime>

#include "spreadsheet/document/civil_days.h"
#include "spreadsheet/formula/evaluation/formula_evaluator.h"

namespace sheet::formula {

namespace {

// The last serial number the spreadsheet program counts: 31 December 9999.
constexpr double kLastSerial = 2958465;

// Days since 1970-01-01 of the spreadsheet's day 0 up to February 1900 (31 December 1899), and from
// March 1900 on (30 December 1899: one day more, for the 29 February 1900 it holds).
constexpr long long kEarlyEpoch = DaysFromCivil(1899, 12, 31);
constexpr long long kEpoch = DaysFromCivil(1899, 12, 30);

// The serial number of day `day` of month `month` of `year`, each rolling over as DATE does (month 13 is
// January of the next year, day 0 the last day of the month before); nullopt outside 0 .. 31 December 9999.
std::optional<double> SerialOf(double year, double month, double day) {
    year += std::floor((month - 1) / 12);
    month -= 12 * std::floor((month - 1) / 12);
    if (year < 1899 || year > 9999) {
        return std::nullopt;
    }
    const long long first = DaysFromCivil(static_cast<long long>(year), static_cast<int>(month), 1);
    const long long base = year == 1899 || (year == 1900 && month <= 2) ? kEarlyEpoch : kEpoch;
    const double serial = static_cast<double>(first - base) + day - 1;
    if (serial < 0 || serial > kLastSerial) {
        return std::nullopt;
    }
    return serial;
}

// The date of a serial number, its fraction (the time of day) dropped: serial 0 is 0 January 1900 and 60 the
// 29 February 1900, as the spreadsheet program shows them; nullopt outside 0 .. 31 December 9999.
std::optional<CivilDate> DateOfSerial(double serial) {
    const double day = std::floor(serial);
    if (day < 0 || day > kLastSerial) {
        return std::nullopt;
    }
    if (day == 0) {
        return CivilDate{1900, 1, 0};
    }
    if (day == 60) {
        return CivilDate{1900, 2, 29};
    }
    const long long days = static_cast<long long>(day);
    return CivilFromDays(days < 60 ? kEarlyEpoch + days : kEpoch + days);
}

// A whole number argument (its fraction dropped), or the error value it gives.
NumberOrError Whole(const CellValue& value) {
    NumberOrError number = ToNumber(value);
    number.number = std::trunc(number.number);
    return number;
}

// YEAR, MONTH and DAY: a part of the date of a serial number; #NUM! for a negative one or one beyond 9999.
template <class Part> CellValue PartOfDate(const CellValue& value, Part part) {
    const NumberOrError serial = ToNumber(value);
    if (serial.error) {
        return *serial.error;
    }
    const std::optional<CivilDate> date = DateOfSerial(serial.number);
    return date ? Number(static_cast<double>(part(*date))) : Error(kErrorNumber);
}

std::atomic<long long> testDate{-1}; // the date tests set, or -1 for the system's

} // namespace

// DATE(year, month, day): a year below 1900 counts from 1900 (DATE(24,9,1) is in 1924); months and days
// beyond their range roll over; #NUM! for a date before 0 January 1900 or after 9999.
CellValue DateOf(const std::vector<CellValue>& values) {
    double parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const NumberOrError number = Whole(values[static_cast<std::size_t>(i)]);
        if (number.error) {
            return *number.error;
        }
        parts[i] = number.number;
    }
    double year = parts[0];
    if (year < 0 || year >= 10000) {
        return Error(kErrorNumber);
    }
    if (year < 1900) {
        year += 1900;
    }
    if (std::fabs(parts[1]) > 1e6 || std::fabs(parts[2]) > 1e8) {
        return Error(kErrorNumber); // far beyond 9999 whichever way it rolls
    }
    const std::optional<double> serial = SerialOf(year, parts[1], parts[2]);
    return serial ? Number(*serial) : Error(kErrorNumber);
}

CellValue YearOf(const std::vector<CellValue>& values) {
    return PartOfDate(values[0], [](const CivilDate& date) { return date.year; });
}

CellValue MonthOf(const std::vector<CellValue>& values) {
    return PartOfDate(values[0], [](const CivilDate& date) { return date.month; });
}

CellValue DayOf(const std::vector<CellValue>& values) {
    return PartOfDate(values[0], [](const CivilDate& date) { return date.day; });
}

// DATEDIF(start, end, unit): whole years ("Y"), months ("M") or days ("D") from start to end; the months
// beyond the whole years ("YM"), the days beyond the whole months ("MD": from the start's day in the month
// before the end's, which rolls over past a shorter month's end as DATE does) and the days beyond the
// whole years ("YD"). #NUM! for a start after the end or another unit.
CellValue DateDifference(const std::vector<CellValue>& values) {
    const NumberOrError start = Whole(values[0]);
    if (start.error) {
        return *start.error;
    }
    const NumberOrError end = Whole(values[1]);
    if (end.error) {
        return *end.error;
    }
    const TextOrError unit = ToText(values[2]);
    if (unit.error) {
        return *unit.error;
    }
    const std::optional<CivilDate> from = DateOfSerial(start.number);
    const std::optional<CivilDate> to = DateOfSerial(end.number);
    if (!from || !to || start.number > end.number) {
        return Error(kErrorNumber);
    }
    const std::string u = FoldCase(unit.text);
    const bool dayBefore = to->day < from->day;
    const bool monthDayBefore = to->month < from->month || (to->month == from->month && dayBefore);
    const long long months = (to->year - from->year) * 12 + (to->month - from->month) - (dayBefore ? 1 : 0);
    std::optional<double> result;
    if (u == "y") {
        result = static_cast<double>(to->year - from->year - (monthDayBefore ? 1 : 0));
    } else if (u == "m") {
        result = static_cast<double>(months);
    } else if (u == "d") {
        result = end.number - start.number;
    } else if (u == "ym") {
        result = static_cast<double>(months % 12);
    } else if (u == "md") {
        if (!dayBefore) {
            result = static_cast<double>(to->day - from->day);
        } else if (const std::optional<double> anchor =
                       SerialOf(static_cast<double>(to->year), to->month - 1.0, from->day)) {
            result = end.number - *anchor;
        }
    } else if (u == "yd") {
        const double year = static_cast<double>(to->year - (monthDayBefore ? 1 : 0));
        if (const std::optional<double> anchor = SerialOf(year, from->month, from->day)) {
            result = end.number - *anchor;
        }
    }
    return result ? Number(*result) : Error(kErrorNumber);
}

Operand Today(Arguments& arguments) {
    return Operand::Of(Number(arguments.Today()));
}

double LocalDateSerial() {
    const long long set = testDate.load();
    if (set >= 0) {
        return static_cast<double>(set);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return SerialOf(local.tm_year + 1900.0, local.tm_mon + 1.0, local.tm_mday).value_or(0);
}

void SetLocalDateForTesting(std::optional<double> serial) {
    testDate.store(serial ? static_cast<long long>(*serial) : -1);
}

} // namespace sheet::formula
