// Reading the arguments that automation callers pass as VARIANTs.
#pragma once

#include <string>

#include "spreadsheet/automation/variant.h"

namespace sheet {

// A whole number from VT_I2, VT_I4, VT_R8 (whole) or VT_BOOL; throws SpreadsheetError naming the argument
// otherwise.
long ArgNumber(const VARIANT& value, const char* argument);
// A text from VT_BSTR; throws otherwise.
const std::string& ArgText(const VARIANT& value, const char* argument);
// True for VT_BOOL true or any non-zero number.
bool ArgFlag(const VARIANT& value, const char* argument);
bool ArgGiven(const VARIANT& value);

} // namespace sheet
