// The texts of a cell's value in an .xlsx worksheet (its <v>, or the same in a row held as its text): a
// number, and the index of a shared string.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sheet::xlsx {

// A number as a cell stores it, blanks around it and a leading "+" allowed; nullopt for anything else, and
// for a number no cell can hold (inf, NaN, 1e309).
std::optional<double> StoredNumber(std::string_view text);

// The index a cell of type "s" gives: a whole number ("3", " 3 ", "3.0"); nullopt for any other text
// ("3.7", "-1", "3x"), which names no shared string.
std::optional<std::size_t> SharedStringIndex(std::string_view text);

} // namespace sheet::xlsx
