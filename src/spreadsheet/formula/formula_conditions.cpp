#include "spreadsheet/formula/formula_conditions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "spreadsheet/formula/formula_criteria.h"
#include "spreadsheet/formula/formula_evaluator.h"

namespace sheet::formula {

namespace {

// One condition: its range (the used part held) and its criterion.
struct Condition {
    Area range;
    AreaValues values;
    Criterion criterion;

    // Whether the cell at (row, column) within the range meets the criterion; cells beyond the used
    // part are empty.
    bool Meets(int row, int column) const { return criterion.Matches(values.InArea(range, row, column)); }
};

// The pairs of range and criterion from argument `first` on. Every range must be an area of the size
// given (the first range's when size has no cells yet); otherwise #VALUE!.
std::optional<CellValue> Conditions(Arguments& arguments, int first, Area& size,
                                    std::vector<Condition>& out) {
    if ((arguments.Count() - first) % 2 != 0) {
        return Error(kErrorValue);
    }
    for (int i = first; i + 1 < arguments.Count(); i += 2) {
        const Operand range = arguments.Reference(i);
        if (range.kind != Operand::Kind::Area) {
            return Error(kErrorValue);
        }
        if (size.rows == 0) {
            size = range.area;
        } else if (range.area.rows != size.rows || range.area.columns != size.columns) {
            return Error(kErrorValue);
        }
        out.push_back(Condition{range.area, arguments.Values(range.area), Criterion(arguments.Value(i + 1))});
    }
    return std::nullopt;
}

bool MeetsAll(const std::vector<Condition>& conditions, int row, int column) {
    return std::all_of(conditions.begin(), conditions.end(),
                       [row, column](const Condition& condition) { return condition.Meets(row, column); });
}

// Sums (and counts) the numbers of the sum range (argument 0) whose cells of every condition's range meet
// its criterion. Only cells that hold a number count, so only the sum range's used part is visited.
std::optional<CellValue> SumWhereAll(Arguments& arguments, double& sum, long long& count) {
    const Operand sumRange = arguments.Reference(0);
    if (sumRange.kind != Operand::Kind::Area) {
        return Error(kErrorValue);
    }
    Area size = sumRange.area;
    std::vector<Condition> conditions;
    if (std::optional<CellValue> error = Conditions(arguments, 1, size, conditions)) {
        return error;
    }
    const AreaValues sums = arguments.Values(sumRange.area);
    for (int r = 0; r < sums.part.rows; ++r) {
        for (int c = 0; c < sums.part.columns; ++c) {
            const CellValue& value = sums.At(r, c);
            if (value.type == CellValue::Type::Number &&
                MeetsAll(conditions, sums.part.row - size.row + r, sums.part.column - size.column + c)) {
                sum += value.number;
                ++count;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// Counts the places where every range's cell meets its criterion. Only the rectangle that holds the used
// parts of the ranges is visited; every other place has empty cells only, and counts when the criteria
// all take an empty cell.
Operand CountIfs(Arguments& arguments) {
    Area size;
    size.rows = 0;
    std::vector<Condition> conditions;
    if (std::optional<CellValue> error = Conditions(arguments, 0, size, conditions)) {
        return Operand::Of(*error);
    }
    Bounds bounds;
    for (const Condition& condition : conditions) {
        const AreaValues& values = condition.values;
        bounds.Add(values.part.row - condition.range.row, values.part.column - condition.range.column,
                   values.part.rows, values.part.columns);
    }
    const Area held = bounds.AsArea();
    long long count = 0;
    for (int r = held.row; r < held.row + held.rows; ++r) {
        for (int c = held.column; c < held.column + held.columns; ++c) {
            count += MeetsAll(conditions, r, c) ? 1 : 0;
        }
    }
    const bool emptyCounts =
        std::all_of(conditions.begin(), conditions.end(),
                    [](const Condition& condition) { return condition.criterion.Matches(CellValue{}); });
    if (emptyCounts) {
        count += size.CellCount() - held.CellCount();
    }
    return Operand::Of(Number(static_cast<double>(count)));
}

Operand SumIfs(Arguments& arguments) {
    double sum = 0;
    long long count = 0;
    if (std::optional<CellValue> error = SumWhereAll(arguments, sum, count)) {
        return Operand::Of(*error);
    }
    return Operand::Of(NumberResult(sum));
}

Operand AverageIfs(Arguments& arguments) {
    double sum = 0;
    long long count = 0;
    if (std::optional<CellValue> error = SumWhereAll(arguments, sum, count)) {
        return Operand::Of(*error);
    }
    return Operand::Of(count == 0 ? Error(kErrorDivide) : NumberResult(sum / static_cast<double>(count)));
}

} // namespace sheet::formula
