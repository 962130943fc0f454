// A formula's text as the spreadsheet program shows it to the user.
#pragma once

#include <string>
#include <string_view>

namespace sheet::formula {

// The formula as a file stores it (no leading "="), shown without the prefixes the file puts before the
// names of newer functions ("_xlfn.RANK.AVG" shows as "RANK.AVG", "_xlfn._xlws.FILTER" as "FILTER");
// texts in quotes and quoted sheet names stay as they are.
std::string FormulaAsShown(std::string_view formula);

} // namespace sheet::formula
