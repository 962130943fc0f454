// TEXT's number formats: "0", "0.00", "#,##0", "0%", "000", literal text, sections for negative numbers
// and zero, for any number a cell holds (15 significant digits shown, zeros after them); dates by their
// year, month and day ("yyyy-mm-dd", "yyyy年m月d日", "m/d"). Times, the names of months and days,
// conditions, fractions and scientific notation are not computed.
#pragma once

#include <string>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

// The number shown in the format, as a text value. Throws NotComputable for a format it does not know.
CellValue FormatNumberValue(double value, const std::string& format);

// A text shown in the format: the text section's "@" replaced by it, else the text itself.
CellValue FormatTextValue(const std::string& text, const std::string& format);

} // namespace sheet::formula
