// Cell values written short in the formula tests (N(3), T("a"), B(true), E(kDiv0)), shown in failure
// messages and compared as the spreadsheet program would show them equal.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet_test {

using sheet::CellValue;

// The expected values are made by the engine's own value constructors: the tests check what a formula
// gives, not how a value is put together.
inline constexpr auto* N = &sheet::formula::Number;
inline constexpr auto* T = &sheet::formula::Text;
inline constexpr auto* B = &sheet::formula::Boolean;
inline constexpr auto* E = &sheet::formula::Error;

inline constexpr int kDiv0 = sheet::formula::kErrorDivide, kValue = sheet::formula::kErrorValue,
                     kRef = sheet::formula::kErrorRef, kNum = sheet::formula::kErrorNumber,
                     kNA = sheet::formula::kErrorNotAvailable;

inline std::string Show(const CellValue& value) {
    switch (value.type) {
    case CellValue::Type::Number:
        return "number " + std::to_string(value.number);
    case CellValue::Type::String:
        return "text \"" + value.text + "\"";
    case CellValue::Type::Bool:
        return value.boolean ? "TRUE" : "FALSE";
    case CellValue::Type::Error:
        return "error " + std::to_string(value.errorCode);
    case CellValue::Type::Empty:
        break;
    }
    return "empty";
}

// Numbers equal to twelve significant digits, everything else exactly.
inline bool Same(const CellValue& a, const CellValue& b) {
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
    case CellValue::Type::Number:
        return std::abs(a.number - b.number) <= 1e-12 * std::max(1.0, std::abs(b.number));
    case CellValue::Type::String:
        return a.text == b.text;
    case CellValue::Type::Bool:
        return a.boolean == b.boolean;
    case CellValue::Type::Error:
        return a.errorCode == b.errorCode;
    case CellValue::Type::Empty:
        break;
    }
    return true;
}

} // namespace sheet_test
