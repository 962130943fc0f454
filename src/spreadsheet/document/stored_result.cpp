#include "spreadsheet/document/stored_result.h"

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet {

bool SameResult(const CellValue& computed, const CellValue& stored) {
    if (computed.type != stored.type) {
        return false;
    }
    switch (computed.type) {
    case CellValue::Type::Number:
        return formula::Significant15(computed.number) == formula::Significant15(stored.number);
    case CellValue::Type::String:
        return computed.text == stored.text;
    case CellValue::Type::Bool:
        return computed.boolean == stored.boolean;
    case CellValue::Type::Error:
        return computed.errorCode == stored.errorCode;
    case CellValue::Type::Empty:
        break;
    }
    return true;
}

} // namespace sheet
