#include "spreadsheet/formula/functions/formula_cases.h"

#include <vector>

#include "spreadsheet/formula/evaluation/formula_arrays.h"
#include "spreadsheet/formula/evaluation/formula_evaluator.h"
#include "spreadsheet/formula/functions/formula_choices.h"

namespace sheet::formula {

namespace {

// The tested argument where one value is taken; an array of several items is refused where the
// spreadsheet programs compute it differently (RefuseInArgumentArrays).
Operand Tested(Arguments& arguments, int index) {
    Operand operand = arguments.ValueOperand(index);
    if (operand.kind == Operand::Kind::Array) {
        RefuseInArgumentArrays(arguments, operand, index);
    }
    return operand;
}

// The value a case gives as the function's result: 0 for one left out.
Operand Given(Arguments& arguments, int index) {
    return arguments.Missing(index) ? Operand::Of(Number(0)) : arguments.Reference(index);
}

// apply(items) item by item over the operands.
template <class Apply>
Operand OverItems(const std::vector<Operand>& operands, Arguments& arguments, Apply apply) {
    std::vector<const Operand*> pointers;
    pointers.reserve(operands.size());
    for (const Operand& operand : operands) {
        pointers.push_back(&operand);
    }
    return Itemwise(pointers, arguments.Budget(), apply);
}

// Whether SWITCH's expression matches a value, as = compares them.
bool Matches(const CellValue& expression, const CellValue& value) {
    return CompareValues(expression, value) == 0;
}

} // namespace

Operand Ifs(Arguments& arguments) {
    const int count = arguments.Count();
    if (count % 2 != 0) {
        throw NotComputable("IFS with a condition without its value");
    }
    std::vector<Operand> cases; // from the first condition that is an array on: conditions and values
    for (int i = 0; i < count; i += 2) {
        Operand condition = Tested(arguments, i);
        if (cases.empty() && condition.kind != Operand::Kind::Array) {
            const BoolOrError flag = ToBool(condition.value);
            if (flag.error) {
                return Operand::Of(*flag.error);
            }
            if (flag.boolean) {
                return Given(arguments, i + 1);
            }
            continue;
        }
        cases.push_back(std::move(condition));
        cases.push_back(Branch(arguments, i + 1, Number(0)));
    }
    if (cases.empty()) {
        return Operand::Of(Error(kErrorNotAvailable));
    }
    return OverItems(cases, arguments, [](const Items& items) {
        for (std::size_t k = 0; k + 1 < items.size(); k += 2) {
            const BoolOrError flag = ToBool(*items[k]);
            if (flag.error) {
                return *flag.error;
            }
            if (flag.boolean) {
                return *items[k + 1];
            }
        }
        return Error(kErrorNotAvailable);
    });
}

Operand Switch(Arguments& arguments) {
    const int count = arguments.Count();
    const int last = count % 2 == 0 ? count - 1 : count; // the default's index, or count without one
    const Operand expression = Tested(arguments, 0);
    std::vector<Operand> cases; // once an array is among them: the expression, values and results
    if (expression.kind == Operand::Kind::Array) {
        cases.push_back(expression);
    } else if (IsError(expression.value)) {
        return expression;
    }
    for (int i = 1; i < last; i += 2) {
        Operand value = Tested(arguments, i);
        if (cases.empty() && value.kind != Operand::Kind::Array) {
            if (IsError(value.value)) {
                return value;
            }
            if (Matches(expression.value, value.value)) {
                return Given(arguments, i + 1);
            }
            continue;
        }
        if (cases.empty()) {
            cases.push_back(expression);
        }
        cases.push_back(std::move(value));
        cases.push_back(Branch(arguments, i + 1, Number(0)));
    }
    if (cases.empty()) {
        return last < count ? Given(arguments, last) : Operand::Of(Error(kErrorNotAvailable));
    }
    cases.push_back(Branch(arguments, last, Error(kErrorNotAvailable)));
    return OverItems(cases, arguments, [](const Items& items) {
        const CellValue& expression = *items[0];
        if (IsError(expression)) {
            return expression;
        }
        for (std::size_t k = 1; k + 2 < items.size(); k += 2) {
            if (IsError(*items[k])) {
                return *items[k];
            }
            if (Matches(expression, *items[k])) {
                return *items[k + 1];
            }
        }
        return *items.back();
    });
}

} // namespace sheet::formula
