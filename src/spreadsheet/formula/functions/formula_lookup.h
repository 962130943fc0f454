// The functions that look values up in a table or find a reference: VLOOKUP, HLOOKUP, LOOKUP, MATCH,
// INDEX, INDIRECT, ROW and COLUMN.
#pragma once

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class Arguments;

Operand VLookup(Arguments& arguments);
Operand HLookup(Arguments& arguments);
Operand Lookup(Arguments& arguments);
Operand Match(Arguments& arguments);
Operand Index(Arguments& arguments);
Operand Indirect(Arguments& arguments);
Operand RowOf(Arguments& arguments);
Operand ColumnOf(Arguments& arguments);

} // namespace sheet::formula
