// A run of a row's cells that carry a format only (<c r="..." s="..."/> in consecutive columns with the
// same style), held as one processing instruction instead of an element a cell (see PartFilter).
//
// Only the part filter makes these instructions, among the rows of a worksheet's sheetData, where it keeps
// none of the file's own: an instruction there is a run, and one anywhere else is the file's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sheet::xlsx {

// The target of a run's instruction.
inline constexpr char kFormattedRunTarget[] = "veldris-formatted";

// The cells of row from column first to last, each an element of that (qualified) name with that style.
struct FormattedRunFields {
    std::string element;
    int row = 0;
    int first = 0;
    int last = 0;
    std::string style;
};

// The instruction's value: what stands between its target and "?>".
std::string FormattedRunValue(const FormattedRunFields& run);
// The whole instruction.
std::string FormattedRunInstruction(const FormattedRunFields& run);
// The fields of an instruction's value; nullopt when it is not one as FormattedRunValue writes it, of a run
// within the sheet. Its element and style are then the value's first and last words.
std::optional<FormattedRunFields> ParseFormattedRunValue(std::string_view value);
// Appends the cells of row from column first to last that a run stands for, each with its reference.
void AppendRunCells(std::string_view element, int row, int first, int last, std::string_view style,
                    std::string& out);

} // namespace sheet::xlsx
