// How a workbook cell's value becomes text for a student list.
#pragma once

#include <optional>
#include <string>

#include "spreadsheet/automation/variant.h"

// The cell text rule: a string as it is, a number in "%f" form without trailing zeros and point, empty
// for an empty cell; none for any other type (the caller reports it with CellTypeMessage and stops the
// row there).
std::optional<std::string> CellText(const VARIANT& value);
// The message for a cell the rule refuses: "3" for a 4-byte integer, "7" for a date, otherwise
// "column,row,type".
std::string CellTypeMessage(const VARIANT& value, long row, long column);
// The name and sex cells: strings trimmed of white space at both ends; anything else empty.
std::string TrimmedStringCell(const VARIANT& value);
// The take-no-part cell: a string unchanged, a number in "%f" form, anything else empty.
std::string NoPartCell(const VARIANT& value);
// The classes-not-allowed cell: the cell text rule for strings and numbers, anything else empty.
std::string AvoidCell(const VARIANT& value);
