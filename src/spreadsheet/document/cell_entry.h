// How typed entries become cell values, and how wide a cell's shown text is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "spreadsheet/document/workbook_document.h"

namespace sheet {

// The number a typed text stands for when it is a plain number ("12", " -3.5 ", "1e3", ".5"), as the
// spreadsheet program turns such an entry into a number. A text with more than 15 significant digits
// (an id number, say) stays a text: a number cannot hold it exactly.
std::optional<double> PlainNumber(std::string_view utf8);

// The text a cell shows in the General format.
std::string ShownText(const CellValue& value);

// Width of a text in character units: a single-byte character counts one, a double-byte one two; for a
// text of several lines, its widest line.
int TextUnits(std::string_view utf8);

} // namespace sheet
