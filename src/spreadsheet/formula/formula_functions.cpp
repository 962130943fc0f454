/*
 * Implements a set of spreadsheet functions and the sorted name table that gives each supported
 * name its least and most argument counts and its implementation. An implementation takes one of
 * two forms: one receives all its arguments already computed as a vector of values; the other
 * receives an Arguments object and asks it for each argument as a single value, a reference or an
 * array. That second form lets a function read whole areas, compute only the branch it needs, or
 * give back a reference. The list functions share VisitValues, and the conditional sums share
 * SumWhere. The text functions count lengths and positions in UTF-16 units over UTF-8 bytes.
 * FindFunction looks names up in kFunctions by binary search, so the table must stay in byte
 * order.
 */
#include "spreadsheet/formula/formula_functions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "spreadsheet/formula/formula_conditions.h"
#include "spreadsheet/formula/formula_criteria.h"
#include "spreadsheet/formula/formula_evaluator.h"
#include "spreadsheet/formula/formula_lookup.h"
#include "spreadsheet/formula/formula_number_format.h"

namespace sheet::formula {

namespace {

// --- Lists of values (SUM, AVERAGE, COUNT, AND ...) ------------------------------------------------------

// Calls visit(value, fromReference) for every value of the arguments: each cell of a reference or array
// argument (cells outside the used area are empty and left out), and each single argument. Stops at the
// first error value visit gives back, and gives it.
template <class Visit> std::optional<CellValue> VisitValues(Arguments& arguments, Visit visit) {
    // Arguments are visited left to right, so the first error met, in argument order, is the one
    // returned.
    for (int i = 0; i < arguments.Count(); ++i) {
        if (arguments.Missing(i)) {
            // A left-out argument is visited as a single 0, not as a reference value. SUM treats
            // it as 0, AVERAGE counts it, and AND sees it as FALSE.
            if (std::optional<CellValue> stop = visit(Number(0), false)) {
                return stop;
            }
            continue;
        }
        const Operand operand = arguments.Reference(i);
        if (operand.kind == Operand::Kind::Value) {
            if (std::optional<CellValue> stop = visit(operand.value, false)) {
                return stop;
            }
        } else if (operand.kind == Operand::Kind::Array) {
            // An empty item counts for none of these functions, so an empty fill is skipped.
            const bool fillCounts = operand.fill.type != CellValue::Type::Empty && operand.FillCount() > 0;
            // When the fill does not count, only the rows of the array's used part are walked,
            // which keeps huge mostly-fill arrays cheap. Columns outside the part in those rows
            // still give the empty fill. Every caller in this file ignores an empty value that
            // comes from a reference.
            for (int r = 0; r < operand.rows; ++r) {
                if (!fillCounts && (r < operand.partRow || r >= operand.partRow + operand.partRows)) {
                    continue;
                }
                for (int c = 0; c < operand.columns; ++c) {
                    if (std::optional<CellValue> stop = visit(operand.Item(r, c), true)) {
                        return stop;
                    }
                }
            }
        } else {
            // Only the used part of the area is read; cells beyond it are empty and would be
            // skipped anyway.
            const AreaValues values = arguments.Values(operand.area);
            for (const CellValue& cell : *values.values) {
                if (cell.type == CellValue::Type::Empty) {
                    continue;
                }
                if (std::optional<CellValue> stop = visit(cell, true)) {
                    return stop;
                }
            }
        }
    }
    return std::nullopt;
}

// The numbers of the arguments as SUM takes them: numbers in references, every single argument that
// reads as a number; an error value stops.
template <class Take> std::optional<CellValue> VisitNumbers(Arguments& arguments, Take take) {
    // Values from a reference count only when they are numbers, so text and booleans in cells are
    // ignored. A single argument is converted, so SUM("3", A1) takes 3, while a cell holding "3"
    // is skipped. An error value stops the walk wherever it comes from.
    return VisitValues(arguments,
                       [&](const CellValue& value, bool fromReference) -> std::optional<CellValue> {
                           if (IsError(value)) {
                               return value;
                           }
                           if (fromReference) {
                               if (value.type == CellValue::Type::Number) {
                                   take(value.number);
                               }
                               return std::nullopt;
                           }
                           const NumberOrError number = ToNumber(value);
                           if (number.error) {
                               return number.error;
                           }
                           take(number.number);
                           return std::nullopt;
                       });
}

Operand Sum(Arguments& arguments) {
    double sum = 0;
    // The first error met is the result, even when numbers were summed before it.
    if (std::optional<CellValue> error = VisitNumbers(arguments, [&](double n) { sum += n; })) {
        return Operand::Of(*error);
    }
    return Operand::Of(NumberResult(sum));
}

Operand Average(Arguments& arguments) {
    double sum = 0;
    long long count = 0;
    if (std::optional<CellValue> error = VisitNumbers(arguments, [&](double n) {
            sum += n;
            ++count;
        })) {
        return Operand::Of(*error);
    }
    // With no numbers at all (AVERAGE(A1:A3) over empty cells), the count is 0 and the result is a
    // division error rather than 0/0.
    return Operand::Of(count == 0 ? Error(kErrorDivide) : NumberResult(sum / static_cast<double>(count)));
}

// Largest selects MAX; otherwise MIN. The first number taken always becomes the best, and ties
// keep the earlier one.
template <bool Largest> Operand Extreme(Arguments& arguments) {
    std::optional<double> best;
    if (std::optional<CellValue> error = VisitNumbers(arguments, [&](double n) {
            if (!best || (Largest ? n > *best : n < *best)) {
                best = n;
            }
        })) {
        return Operand::Of(*error);
    }
    // With no numbers the result is 0, not an error.
    return Operand::Of(Number(best.value_or(0)));
}

Operand Count(Arguments& arguments) {
    long long count = 0;
    // The lambda never returns a value, so error values neither count nor stop. A boolean or
    // number-like text counts only as a single argument: COUNT(TRUE, "2") is 2, but the same
    // values in cells give 0.
    VisitValues(arguments, [&](const CellValue& value, bool fromReference) -> std::optional<CellValue> {
        if (value.type == CellValue::Type::Number ||
            (!fromReference && (value.type == CellValue::Type::Bool ||
                                (value.type == CellValue::Type::String && TextToNumber(value.text))))) {
            ++count;
        }
        return std::nullopt;
    });
    return Operand::Of(Number(static_cast<double>(count)));
}

// Does not go through VisitValues because left-out arguments must count nothing here instead of
// being visited as 0.
Operand CountA(Arguments& arguments) {
    long long count = 0;
    for (int i = 0; i < arguments.Count(); ++i) {
        if (arguments.Missing(i)) {
            continue;
        }
        const Operand operand = arguments.Reference(i);
        if (operand.kind == Operand::Kind::Value) {
            // A single value counts whatever its type.
            ++count;
        } else if (operand.kind == Operand::Kind::Array) {
            count += operand.ItemCount();
        } else {
            const AreaValues values = arguments.Values(operand.area);
            for (const CellValue& cell : *values.values) {
                count += cell.type != CellValue::Type::Empty ? 1 : 0;
            }
        }
    }
    return Operand::Of(Number(static_cast<double>(count)));
}

// All selects AND, starting from true; otherwise OR, starting from false. `any` records whether at
// least one value took part.
template <bool All> Operand Logical(Arguments& arguments) {
    bool result = All;
    bool any = false;
    std::optional<CellValue> error =
        VisitValues(arguments, [&](const CellValue& value, bool fromReference) -> std::optional<CellValue> {
            if (IsError(value)) {
                return value;
            }
            if (fromReference && value.type != CellValue::Type::Bool &&
                value.type != CellValue::Type::Number) {
                // A single text argument is still passed to ToBool, which may turn it into an
                // error.
                return std::nullopt; // texts and empty cells of a reference do not count
            }
            const BoolOrError flag = ToBool(value);
            if (flag.error) {
                return flag.error;
            }
            any = true;
            result = All ? (result && flag.boolean) : (result || flag.boolean);
            return std::nullopt;
        });
    if (error) {
        return Operand::Of(*error);
    }
    // When no value took part, such as AND over a range holding only text, the result is #VALUE!
    // instead of the starting value.
    return Operand::Of(any ? Boolean(result) : Error(kErrorValue));
}

// --- Conditions ------------------------------------------------------------------------------------------

Operand If(Arguments& arguments) {
    // Only the condition is computed first; the branch not taken is never asked for. So an error
    // or a costly computation there has no effect.
    const BoolOrError condition = ToBool(arguments.Value(0));
    if (condition.error) {
        return Operand::Of(*condition.error);
    }
    const int branch = condition.boolean ? 1 : 2;
    // A branch that was not written gives FALSE. For example, IF(FALSE, 1) has two arguments, so
    // branch 2 is beyond the count.
    if (branch >= arguments.Count()) {
        return Operand::Of(Boolean(false));
    }
    // A branch written but left empty, as in IF(A1,,1), gives 0.
    if (arguments.Missing(branch)) {
        return Operand::Of(Number(0));
    }
    // The branch is returned as a reference when it is one, so IF can stand where a reference is
    // needed, as in SUM(IF(A1, B1:B3, C1:C3)).
    return arguments.Reference(branch);
}

Operand IfError(Arguments& arguments) {
    CellValue value = arguments.Value(0);
    if (!IsError(value)) {
        return Operand::Of(std::move(value));
    }
    // The fallback is computed only when the first value is an error, and a left-out fallback
    // gives 0.
    return arguments.Missing(1) ? Operand::Of(Number(0)) : Operand::Of(arguments.Value(1));
}

CellValue Not(const std::vector<CellValue>& values) {
    const BoolOrError flag = ToBool(values[0]);
    return flag.error ? *flag.error : Boolean(!flag.boolean);
}

// --- Conditional sums and counts -------------------------------------------------------------------------

// The area of the values summed: the sum range's first cell, with the size of the condition range.
Area SumAreaOf(Arguments& arguments, int index, const Area& range, bool& ok) {
    // A sum range that is absent or left out means the condition range itself is summed. A sum
    // range that is not a reference sets ok false, which the caller turns into #VALUE!.
    ok = true;
    if (index >= arguments.Count() || arguments.Missing(index)) {
        return range;
    }
    const Operand operand = arguments.Reference(index);
    if (operand.kind != Operand::Kind::Area) {
        ok = false;
        return range;
    }
    // Only the top left corner of the given sum range is kept. SUMIF(A1:A10, ">0", B5) sums
    // B5:B14.
    Area area = operand.area;
    area.rows = range.rows;
    area.columns = range.columns;
    return area;
}

// Sums (and counts) the numbers of the sum area whose cell of the condition range meets the condition.
// Only cells of the sum area that hold a number count, so only its used part is visited.
std::optional<CellValue> SumWhere(Arguments& arguments, int sumIndex, double& sum, long long& count) {
    // The condition range must be a reference; an array or single value gives #VALUE!.
    const Operand range = arguments.Reference(0);
    if (range.kind != Operand::Kind::Area) {
        return Error(kErrorValue);
    }
    const Criterion criterion(arguments.Value(1));
    bool ok = true;
    const Area sumArea = SumAreaOf(arguments, sumIndex, range.area, ok);
    if (!ok) {
        return Error(kErrorValue);
    }
    const AreaValues conditions = arguments.Values(range.area);
    const AreaValues sums = arguments.Values(sumArea);
    const CellValue empty;
    // The loop runs over the used part of the sum area, not the condition range, because only
    // number cells there can add anything.
    for (int r = 0; r < sums.part.rows; ++r) {
        for (int c = 0; c < sums.part.columns; ++c) {
            const CellValue& value = sums.At(r, c);
            if (value.type != CellValue::Type::Number) {
                continue;
            }
            // The condition cell at the same place within its range.
            const int conditionRow = sums.part.row - sumArea.row + r + range.area.row - conditions.part.row;
            const int conditionColumn =
                sums.part.column - sumArea.column + c + range.area.column - conditions.part.column;
            const bool inside = conditionRow >= 0 && conditionRow < conditions.part.rows &&
                                conditionColumn >= 0 && conditionColumn < conditions.part.columns;
            if (criterion.Matches(inside ? conditions.At(conditionRow, conditionColumn) : empty)) {
                sum += value.number;
                // The count is what AVERAGEIF divides by; SUMIF ignores it.
                ++count;
            }
        }
    }
    return std::nullopt;
}

Operand SumIf(Arguments& arguments) {
    double sum = 0;
    long long count = 0;
    // Argument 2 is the optional sum range.
    if (std::optional<CellValue> error = SumWhere(arguments, 2, sum, count)) {
        return Operand::Of(*error);
    }
    return Operand::Of(NumberResult(sum));
}

Operand AverageIf(Arguments& arguments) {
    double sum = 0;
    long long count = 0;
    if (std::optional<CellValue> error = SumWhere(arguments, 2, sum, count)) {
        return Operand::Of(*error);
    }
    return Operand::Of(count == 0 ? Error(kErrorDivide) : NumberResult(sum / static_cast<double>(count)));
}

// --- RANK and SUMPRODUCT ---------------------------------------------------------------------------------

Operand Rank(Arguments& arguments) {
    // The number to rank is converted, so RANK("3", A1:A9) works, but only number cells of the
    // range are compared.
    const NumberOrError number = ToNumber(arguments.Value(0));
    if (number.error) {
        return Operand::Of(*number.error);
    }
    const Operand ref = arguments.Reference(1);
    if (ref.kind != Operand::Kind::Area) {
        return Operand::Of(Error(kErrorValue));
    }
    bool ascending = false;
    if (arguments.Count() > 2 && !arguments.Missing(2)) {
        const NumberOrError order = ToNumber(arguments.Value(2));
        if (order.error) {
            return Operand::Of(*order.error);
        }
        // Any nonzero order ranks ascending; 0 or a left-out order ranks descending.
        ascending = order.number != 0;
    }
    long long before = 0;
    bool found = false;
    const AreaValues values = arguments.Values(ref.area);
    for (const CellValue& cell : *values.values) {
        if (cell.type != CellValue::Type::Number) {
            continue;
        }
        found = found || cell.number == number.number;
        // The rank is 1 plus the count of strictly better numbers, so ties share a rank. For 3
        // among 5, 3, 5, 1 descending, two numbers are larger, giving rank 3.
        before += (ascending ? cell.number < number.number : cell.number > number.number) ? 1 : 0;
    }
    // A number not present in the range gives #N/A even when it could be placed.
    return Operand::Of(found ? Number(static_cast<double>(before + 1)) : Error(kErrorNotAvailable));
}

Operand SumProduct(Arguments& arguments) {
    std::vector<Operand> arrays;
    for (int i = 0; i < arguments.Count(); ++i) {
        // Each argument is read as a whole array. A single value becomes a 1x1 array and must then
        // match the others' size.
        Operand array = arguments.ArrayOf(i);
        if (array.kind == Operand::Kind::Value) {
            array = Operand::Array(1, 1, {array.value});
        }
        // Every array must have the same rows and columns as the first, otherwise the result is
        // #VALUE!.
        if (!arrays.empty() &&
            (array.rows != arrays.front().rows || array.columns != arrays.front().columns)) {
            return Operand::Of(Error(kErrorValue));
        }
        arrays.push_back(std::move(array));
    }
    // Outside the rectangle that holds the arrays' parts, every item is its array's fill, so each of
    // those products is the product of the fills: it is added once for all of them (exact for whole
    // numbers, as a whole column compared beyond its used rows gives), and an error among the fills is the
    // result.
    const Operand& first = arrays.front();
    Bounds bounds;
    std::optional<CellValue> fillError;
    double fillProduct = 1;
    for (const Operand& array : arrays) {
        bounds.Add(array.partRow, array.partColumn, array.partRows, array.partColumns);
        if (IsError(array.fill)) {
            fillError = fillError.value_or(array.fill);
        } else {
            // Items that are not numbers, such as text or booleans, multiply as 0, here and in the
            // loop below.
            fillProduct *= array.fill.type == CellValue::Type::Number ? array.fill.number : 0.0;
        }
    }
    const Area held = bounds.AsArea();
    double sum = 0;
    // Only the rectangle covering every array's used part is visited item by item. For 1000-row
    // arrays whose parts cover rows 0-9 and 5-14, rows 0-14 are computed and the remaining 985 are
    // added at once below.
    for (int r = held.row; r < held.row + held.rows; ++r) {
        for (int c = held.column; c < held.column + held.columns; ++c) {
            double product = 1;
            for (const Operand& array : arrays) {
                const CellValue& item = array.Item(r, c);
                if (IsError(item)) {
                    // An error item inside the held rectangle is the result at once, before any
                    // fill error.
                    return Operand::Of(item);
                }
                product *= item.type == CellValue::Type::Number ? item.number : 0.0;
            }
            sum += product;
        }
    }
    // A fill error matters only when some items actually lie outside the rectangle.
    if (const long long outside = first.ItemCount() - held.CellCount(); outside > 0) {
        if (fillError) {
            return Operand::Of(*fillError);
        }
        sum += fillProduct * static_cast<double>(outside);
    }
    return Operand::Of(NumberResult(sum));
}

// --- Numbers ---------------------------------------------------------------------------------------------

enum class Rounding { Nearest, Up, Down };

// How selects ROUND, ROUNDUP or ROUNDDOWN; all three round away from or toward zero by magnitude,
// then restore the sign.
template <Rounding How> CellValue Round(const std::vector<CellValue>& values) {
    const NumberOrError number = ToNumber(values[0]);
    if (number.error) {
        return *number.error;
    }
    const NumberOrError digits = ToNumber(values.size() > 1 ? values[1] : CellValue{});
    if (digits.error) {
        return *digits.error;
    }
    // Digits are truncated, so ROUND(x, 1.9) rounds to 1 place.
    const double places = std::trunc(digits.number);
    const double x = number.number;
    // Beyond 300 places every double is already whole there, and 10^300 is close to the largest
    // double's range.
    if (places > 300 || x == 0) {
        return Number(x);
    }
    if (places < -300) {
        return Number(0);
    }
    // Negative digits divide instead. ROUND(1234, -2) scales to 12.34, rounds to 12, and gives
    // 1200.
    const double scale = std::pow(10.0, std::fabs(places));
    double scaled = places >= 0 ? x * scale : x / scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) {
        return Number(x); // already whole at that place
    }
    // Rounded as the decimal number shows it: 2.675 is 2.67499999... in binary but rounds to 2.68.
    scaled = Significant15(scaled);
    double whole = 0;
    switch (How) {
    case Rounding::Nearest:
        // Adding 0.5 to the magnitude rounds halves away from zero: -2.5 becomes -3. ROUNDUP(1.21,
        // 1) scales to 12.1 and takes the ceiling, 13, giving 1.3.
        whole = std::floor(std::fabs(scaled) + 0.5);
        break;
    case Rounding::Up:
        whole = std::ceil(std::fabs(scaled));
        break;
    case Rounding::Down:
        whole = std::floor(std::fabs(scaled));
        break;
    }
    whole = std::copysign(whole, scaled);
    return NumberResult(places >= 0 ? whole / scale : whole * scale);
}

// Apply is a plain function pointer chosen at compile time, giving one table entry per
// one-argument numeric function.
template <double (*Apply)(double)> CellValue OfNumber(const std::vector<CellValue>& values) {
    const NumberOrError number = ToNumber(values[0]);
    return number.error ? *number.error : NumberResult(Apply(number.number));
}

double Floor(double x) {
    return std::floor(x);
}

double Absolute(double x) {
    return std::fabs(x);
}

CellValue Mod(const std::vector<CellValue>& values) {
    const NumberOrError number = ToNumber(values[0]);
    if (number.error) {
        return *number.error;
    }
    const NumberOrError divisor = ToNumber(values[1]);
    if (divisor.error) {
        return *divisor.error;
    }
    if (divisor.number == 0) {
        return Error(kErrorDivide);
    }
    // Uses floor, so the result takes the divisor's sign. MOD(-3, 2) is -3 - 2*floor(-1.5) = -3 +
    // 4 = 1.
    const double remainder = number.number - divisor.number * std::floor(number.number / divisor.number);
    return NumberResult(remainder);
}

// --- Texts -----------------------------------------------------------------------------------------------

// The characters of a UTF-8 text with the UTF-16 units each takes (the program counts text in those).
struct Character {
    std::size_t start;
    std::size_t length;
    int units;
};

std::vector<Character> Characters(const std::string& text) {
    std::vector<Character> characters;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The lead byte decides the length. A stray continuation byte or other unexpected byte
        // stands alone as one character.
        std::size_t length = b < 0x80 ? 1 : (b >= 0xF0 ? 4 : (b >= 0xE0 ? 3 : (b >= 0xC0 ? 2 : 1)));
        // A sequence cut short at the end of the text keeps only the bytes that remain.
        length = std::min(length, text.size() - i);
        // Only four-byte sequences take two units, as a surrogate pair does in UTF-16.
        characters.push_back({i, length, length == 4 ? 2 : 1});
        i += length;
    }
    return characters;
}

// The text from UTF-16 unit `first` (0-based), at most `count` units.
std::string Units(const std::string& text, long long first, long long count) {
    std::string part;
    long long at = 0;
    for (const Character& c : Characters(text)) {
        // Only characters lying wholly inside the unit range are kept, so a pair split by either
        // edge is dropped. For "a😀b", Units(text, 0, 2) gives "a".
        if (at >= first && at + c.units <= first + count) {
            part.append(text, c.start, c.length);
        }
        at += c.units;
    }
    return part;
}

long long UnitCount(const std::string& text) {
    long long units = 0;
    for (const Character& c : Characters(text)) {
        units += c.units;
    }
    return units;
}

CellValue Len(const std::vector<CellValue>& values) {
    const TextOrError text = ToText(values[0]);
    return text.error ? *text.error : Number(static_cast<double>(UnitCount(text.text)));
}

// A count argument of LEFT, RIGHT and MID: whole, not negative; nullopt gives #VALUE!.
std::optional<long long> CountArgument(const CellValue& value, std::optional<CellValue>& error) {
    const NumberOrError number = ToNumber(value);
    if (number.error) {
        error = number.error;
        return std::nullopt;
    }
    if (number.number < 0) {
        error = Error(kErrorValue);
        return std::nullopt;
    }
    // Truncated and capped at 1e15, so a huge count converts to long long without overflow and
    // simply takes the whole text.
    return static_cast<long long>(std::min(std::trunc(number.number), 1e15));
}

template <bool FromLeft> CellValue Side(const std::vector<CellValue>& values) {
    const TextOrError text = ToText(values[0]);
    if (text.error) {
        return *text.error;
    }
    std::optional<CellValue> error;
    const std::optional<long long> count =
        values.size() > 1 ? CountArgument(values[1], error) : std::optional<long long>(1);
    if (!count) {
        return *error;
    }
    if (FromLeft) {
        return Text(Units(text.text, 0, *count));
    }
    const long long units = UnitCount(text.text);
    // RIGHT starts count units before the end, clamped at 0. RIGHT("hello", 2) starts at unit 3
    // and gives "lo".
    return Text(Units(text.text, std::max(0LL, units - *count), *count));
}

CellValue Mid(const std::vector<CellValue>& values) {
    const TextOrError text = ToText(values[0]);
    if (text.error) {
        return *text.error;
    }
    const NumberOrError start = ToNumber(values[1]);
    if (start.error) {
        return *start.error;
    }
    // MID's start is 1-based; anything below 1 gives #VALUE!. The start is truncated and capped,
    // then shifted to the 0-based unit offset Units takes.
    if (start.number < 1) {
        return Error(kErrorValue);
    }
    std::optional<CellValue> error;
    const std::optional<long long> count = CountArgument(values[2], error);
    if (!count) {
        return *error;
    }
    return Text(
        Units(text.text, static_cast<long long>(std::min(std::trunc(start.number), 1e15)) - 1, *count));
}

CellValue Concatenate(const std::vector<CellValue>& values) {
    std::string joined;
    for (const CellValue& value : values) {
        const TextOrError text = ToText(value);
        // The first argument that cannot become text stops the joining and is the result.
        if (text.error) {
            return *text.error;
        }
        joined += text.text;
    }
    return Text(std::move(joined));
}

// Booleans give #VALUE!, and so does text that does not read as a number.
CellValue Value(const std::vector<CellValue>& values) {
    const CellValue& value = values[0];
    switch (value.type) {
    case CellValue::Type::Number:
    case CellValue::Type::Error:
        return value;
    case CellValue::Type::Empty:
        return Number(0);
    case CellValue::Type::String:
        if (const std::optional<double> number = TextToNumber(value.text)) {
            return Number(*number);
        }
        break;
    case CellValue::Type::Bool:
        break;
    }
    return Error(kErrorValue);
}

CellValue TextOf(const std::vector<CellValue>& values) {
    // The format is checked first, so a bad format's error wins over an error in the value.
    const TextOrError format = ToText(values[1]);
    if (format.error) {
        return *format.error;
    }
    const CellValue& value = values[0];
    std::optional<double> number;
    switch (value.type) {
    case CellValue::Type::Error:
        return value;
    case CellValue::Type::Bool:
        return Text(value.boolean ? "TRUE" : "FALSE");
    case CellValue::Type::Empty:
        number = 0;
        break;
    case CellValue::Type::Number:
        number = value.number;
        break;
    // Number-like text is formatted as the number it reads as; other text goes through
    // FormatTextValue with the same format.
    case CellValue::Type::String:
        number = TextToNumber(value.text);
        if (!number) {
            return FormatTextValue(value.text, format.text);
        }
        break;
    }
    return FormatNumberValue(*number, format.text);
}

// The upper argument limit for functions that take lists. Each table entry fills exactly one of
// its two function slots: the value form receives computed arguments, and the Arguments form
// computes them on demand.
constexpr int kMany = 255;

// In name order: FindFunction searches it by halves.
constexpr FunctionEntry kFunctions[] = {
    {"ABS", 1, 1, OfNumber<Absolute>, nullptr},
    {"AND", 1, kMany, nullptr, Logical<true>},
    {"AVERAGE", 1, kMany, nullptr, Average},
    {"AVERAGEIF", 2, 3, nullptr, AverageIf},
    {"AVERAGEIFS", 3, kMany, nullptr, AverageIfs},
    {"COLUMN", 0, 1, nullptr, ColumnOf},
    {"CONCATENATE", 1, kMany, Concatenate, nullptr},
    {"COUNT", 1, kMany, nullptr, Count},
    {"COUNTA", 1, kMany, nullptr, CountA},
    {"COUNTIF", 2, 2, nullptr, CountIfs}, // one range and its criterion
    {"COUNTIFS", 2, kMany, nullptr, CountIfs},
    {"HLOOKUP", 3, 4, nullptr, HLookup},
    {"IF", 1, 3, nullptr, If},
    {"IFERROR", 2, 2, nullptr, IfError},
    {"INDEX", 2, 4, nullptr, Index},
    {"INDIRECT", 1, 2, nullptr, Indirect},
    {"INT", 1, 1, OfNumber<Floor>, nullptr},
    {"LEFT", 1, 2, Side<true>, nullptr},
    {"LEN", 1, 1, Len, nullptr},
    {"LOOKUP", 2, 3, nullptr, Lookup},
    {"MATCH", 2, 3, nullptr, Match},
    {"MAX", 1, kMany, nullptr, Extreme<true>},
    {"MID", 3, 3, Mid, nullptr},
    {"MIN", 1, kMany, nullptr, Extreme<false>},
    {"MOD", 2, 2, Mod, nullptr},
    {"NOT", 1, 1, Not, nullptr},
    {"OR", 1, kMany, nullptr, Logical<false>},
    {"RANK", 2, 3, nullptr, Rank},
    {"RANK.EQ", 2, 3, nullptr, Rank},
    {"RIGHT", 1, 2, Side<false>, nullptr},
    {"ROUND", 2, 2, Round<Rounding::Nearest>, nullptr},
    {"ROUNDDOWN", 2, 2, Round<Rounding::Down>, nullptr},
    {"ROUNDUP", 2, 2, Round<Rounding::Up>, nullptr},
    {"ROW", 0, 1, nullptr, RowOf},
    {"SUM", 1, kMany, nullptr, Sum},
    {"SUMIF", 2, 3, nullptr, SumIf},
    {"SUMIFS", 3, kMany, nullptr, SumIfs},
    {"SUMPRODUCT", 1, kMany, nullptr, SumProduct},
    {"TEXT", 2, 2, TextOf, nullptr},
    {"VALUE", 1, 1, Value, nullptr},
    {"VLOOKUP", 3, 4, nullptr, VLookup},
};

} // namespace

// Matching is exact and case-sensitive; callers must pass the name as the table writes it.
const FunctionEntry* FindFunction(std::string_view name) {
    // The table is in name order.
    const auto found = std::lower_bound(std::begin(kFunctions), std::end(kFunctions), name,
                                        [](const FunctionEntry& entry, std::string_view wanted) {
                                            // Byte-wise comparison means the table must be ordered
                                            // by bytes. For example, "RANK" < "RANK.EQ" < "RIGHT"
                                            // and "ROUNDUP" < "ROW" both hold.
                                            return std::string_view(entry.name) < wanted;
                                        });
    // lower_bound gives the first entry not less than the name, so an exact compare is still
    // needed to tell a match from a neighbour.
    return found != std::end(kFunctions) && name == found->name ? found : nullptr;
}

} // namespace sheet::formula
