// The functions a formula may call, as a table.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

// A function of single values (a left-out argument is empty); applied cell by cell to arrays.
using ValueFunction = CellValue (*)(const std::vector<CellValue>& arguments);
// A function that takes its arguments as it needs them (references, arrays, only the branch it takes).
using CallFunction = Operand (*)(Arguments& arguments);
// A function by call applied at once to every item of an array given where it takes a single value (the
// argument `index`): the array of its values; nullopt when it leaves them to be computed one by one.
using OverItemsFunction = std::optional<Operand> (*)(Arguments& arguments, int index, const Operand& items);

struct FunctionEntry {
    const char* name;
    int minArguments;
    int maxArguments;
    ValueFunction byValue;
    CallFunction byCall;
    // For a function by call, the arguments it takes as single values, one character an argument: 'V' such
    // an argument, '-' any other; the characters after a '*' repeat for the arguments beyond. The evaluator
    // applies the function once for each item of an array given there. Null: none.
    const char* singleValues = nullptr;
    // A faster way to apply the function to every item of an array given at one such argument.
    OverItemsFunction overItems = nullptr;
};

// Whether the function takes argument `index` as a single value (a function by value takes every one so).
bool TakesSingleValue(const FunctionEntry& function, int index);

// The function of that name (any case, without the "_xlfn." prefix); null when there is none.
const FunctionEntry* FindFunction(std::string_view name);

} // namespace sheet::formula
