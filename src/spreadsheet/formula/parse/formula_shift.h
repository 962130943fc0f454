// Moving a formula's relative cell references, as copying the formula to another cell does.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

// The formula with every relative row moved by rows and every relative column by columns ("A1*2" moved one
// row down gives "A2*2"; "$A$1" stays). Texts in quotes and quoted sheet names are left alone; a
// reference moved off the sheet becomes #REF!.
std::string ShiftFormula(std::string_view formula, int rows, int columns);

} // namespace sheet
