// TEXT's number formats: "0", "0.00", "#,##0", "0%", "000", literal text, sections for negative numbers
// and zero. Date and time formats, conditions and scientific notation are not computed.
#pragma once

#include <string>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

// The number shown in the format, as a text value. Throws NotComputable for a format it does not know.
CellValue FormatNumberValue(double value, const std::string& format);

// A text shown in the format: the text section's "@" replaced by it, else the text itself.
CellValue FormatTextValue(const std::string& text, const std::string& format);

} // namespace sheet::formula
