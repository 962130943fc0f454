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
};

// The function of that name (any case, without the "_xlfn." prefix); null when there is none.
const FunctionEntry* FindFunction(std::string_view name);

} // namespace sheet::formula
