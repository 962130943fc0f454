/*
 * Converts automation VARIANT arguments into numbers, texts and flags, throwing a SpreadsheetError
 * that names the argument when the type does not fit.
 */
#include "spreadsheet/automation/automation_args.h"

#include <cmath>

#include "spreadsheet/document/workbook_document.h"

namespace sheet {

namespace {

[[noreturn]] void Mismatch(const char* argument) {
    throw SpreadsheetError(std::string("Type mismatch in the argument ") + argument + ".");
}

} // namespace

long ArgNumber(const VARIANT& value, const char* argument) {
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_I4:
        return value.lVal;
    case VT_BOOL:
        // True becomes -1 and false becomes 0.
        return value.boolVal != 0 ? -1 : 0;
    case VT_R8:
        // Doubles are rounded half away from zero, so 2.5 gives 3; NaN, infinities and magnitudes
        // of 2^31 or more fall through to the mismatch error.
        if (std::isfinite(value.dblVal) && std::fabs(value.dblVal) < 2147483648.0) {
            return std::lround(value.dblVal);
        }
        break;
    default:
        break;
    }
    Mismatch(argument);
}

const std::string& ArgText(const VARIANT& value, const char* argument) {
    if (value.vt != VT_BSTR) {
        Mismatch(argument);
    }
    return value.bstrVal;
}

bool ArgFlag(const VARIANT& value, const char* argument) {
    // Doubles are tested directly, so 0.3 counts as true instead of rounding to 0.
    if (value.vt == VT_R8) {
        return value.dblVal != 0;
    }
    return ArgNumber(value, argument) != 0;
}

bool ArgGiven(const VARIANT& value) {
    return !IsOmitted(value) && value.vt != VT_EMPTY;
}

} // namespace sheet
