// The functions a formula may call, as a table.
#pragma once

#include <string_view>
#include <vector>

#include "spreadsheet/formula/formula_value.h"

namespace sheet::formula {

class Arguments;

// A function of single values (a left-out argument is empty); applied cell by cell to arrays.
using ValueFunction = CellValue (*)(const std::vector<CellValue>& arguments);
// A function that takes its arguments as it needs them (references, arrays, only the branch it takes).
using CallFunction = Operand (*)(Arguments& arguments);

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
};

// Whether the function takes argument `index` as a single value (a function by value takes every one so).
bool TakesSingleValue(const FunctionEntry& function, int index);

// The function of that name (any case, without the "_xlfn." prefix); null when there is none.
const FunctionEntry* FindFunction(std::string_view name);

} // namespace sheet::formula
