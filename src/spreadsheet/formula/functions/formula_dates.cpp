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

std::atomic<double> testMoment{-1}; // the moment tests set, or -1 for the system's

// A serial number argument of the date functions, its fraction dropped: #NUM! for one before 0 January 1900
// or after 31 December 9999.
NumberOrError SerialArgument(const CellValue& value) {
    NumberOrError serial = Whole(value);
    if (!serial.error && (serial.number < 0 || serial.number > kLastSerial)) {
        serial.error = Error(kErrorNumber);
    }
    return serial;
}

// The serial number `months` months from a date's month: on the date's day, or the last day of a shorter
// month (EDATE), or on the last day of that month (EOMONTH). February 1900 has 29 days, as the spreadsheet
// program counts it.
CellValue MonthsFrom(const std::vector<CellValue>& values, bool lastDay) {
    const NumberOrError start = SerialArgument(values[0]);
    if (start.error) {
        return *start.error;
    }
    const NumberOrError months = Whole(values[1]);
    if (months.error) {
        return *months.error;
    }
    if (std::fabs(months.number) > 120000) {
        return Error(kErrorNumber); // beyond 9999 whichever way
    }
    const CivilDate date = *DateOfSerial(start.number);
    const double month = static_cast<double>(date.month) + months.number;
    // Day 0 of the month after is the last day of the month.
    const std::optional<double> last = SerialOf(static_cast<double>(date.year), month + 1, 0);
    if (!last) {
        return Error(kErrorNumber);
    }
    if (lastDay) {
        return Number(*last);
    }
    const std::optional<double> same = SerialOf(static_cast<double>(date.year), month, date.day);
    return Number(same ? std::min(*same, *last) : *last);
}

} // namespace

std::optional<CivilDate> DateOfSerialNumber(double serial) {
    return DateOfSerial(serial);
}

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

// WEEKDAY(serial, type): the day of the week counted from Sunday as 1 (type 1 or 17), Monday as 1 (2 or 11)
// or 0 (3), Tuesday to Saturday as 1 (12 to 16). Day 1 of the serial numbers is a Sunday, as the spreadsheet
// program counts it (its 29 February 1900 makes the days before March 1900 one weekday off the calendar).
CellValue WeekdayOf(const std::vector<CellValue>& values) {
    const NumberOrError serial = SerialArgument(values[0]);
    if (serial.error) {
        return *serial.error;
    }
    double type = 1;
    if (values.size() > 1 && values[1].type != CellValue::Type::Empty) {
        const NumberOrError given = Whole(values[1]);
        if (given.error) {
            return *given.error;
        }
        type = given.number;
    }
    int first = 0; // the day counted as the first: Sunday 0 to Saturday 6
    int base = 1;
    if (type == 1 || type == 17) {
        first = 0;
    } else if (type == 2 || type == 11) {
        first = 1;
    } else if (type == 3) {
        first = 1;
        base = 0;
    } else if (type >= 12 && type <= 16) {
        first = static_cast<int>(type) - 10;
    } else {
        return Error(kErrorNumber);
    }
    const int day = static_cast<int>(static_cast<long long>(serial.number + 6) % 7); // Sunday 0
    return Number(static_cast<double>((day - first + 7) % 7 + base));
}

CellValue MonthsLater(const std::vector<CellValue>& values) {
    return MonthsFrom(values, false);
}

CellValue EndOfMonth(const std::vector<CellValue>& values) {
    return MonthsFrom(values, true);
}

// DATEVALUE(text): the serial number of a date text, its time dropped; #VALUE! for any other value, also a
// number or a time of day alone. Dates with the year first are read as every language setting reads them; a
// text the spreadsheet program reads by its language settings ("2024/9/1", "9/1/2024") is not computed,
// although LibreOffice reads some of them by its own.
CellValue DateValueOf(const std::vector<CellValue>& values) {
    const CellValue& value = values[0];
    if (IsError(value)) {
        return value;
    }
    if (value.type != CellValue::Type::String) {
        return Error(kErrorValue);
    }
    const std::optional<double> date = DateOrTimeText(value.text);
    if (date && *date < 1) {
        return Error(kErrorValue); // a time of day alone
    }
    if (!date) {
        if (!TextToNumber(value.text)) {
            (void)CoercedTextToNumber(value.text); // a date by the language settings is not computed
        }
        return Error(kErrorValue);
    }
    return Number(std::floor(*date));
}

Operand Today(Arguments& arguments) {
    return Operand::Of(Number(std::floor(arguments.Today())));
}

Operand Now(Arguments& arguments) {
    return Operand::Of(Number(arguments.Today()));
}

double LocalDateSerial() {
    const double set = testMoment.load();
    if (set >= 0) {
        return set;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double date = SerialOf(local.tm_year + 1900.0, local.tm_mon + 1.0, local.tm_mday).value_or(0);
    return date + (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
}

void SetLocalDateForTesting(std::optional<double> serial) {
    testMoment.store(serial ? *serial : -1);
}

} // namespace sheet::formula
