#include "spreadsheet/formula/functions/formula_conversions.h"

namespace sheet::formula {

CellValue NumberOfValue(const std::vector<CellValue>& values) {
    const CellValue& value = values[0];
    switch (value.type) {
    case CellValue::Type::Number:
    case CellValue::Type::Error:
        return value;
    case CellValue::Type::Bool:
        return Number(value.boolean ? 1 : 0);
    default:
        return Number(0);
    }
}

CellValue TextOfValue(const std::vector<CellValue>& values) {
    const CellValue& value = values[0];
    return value.type == CellValue::Type::String || IsError(value) ? value : Text(std::string());
}

CellValue LengthInBytes(const std::vector<CellValue>& values) {
    const TextOrError text = ToText(values[0]);
    if (text.error) {
        return *text.error;
    }
    long long ascii = 0;
    for (const char c : text.text) {
        ascii += static_cast<unsigned char>(c) < 0x80 ? 1 : 0;
    }
    // Every character beyond ASCII takes two bytes a UTF-16 unit.
    return Number(static_cast<double>(ascii + 2 * (TextUnits(text.text) - ascii)));
}

} // namespace sheet::formula
