// The typed comparison of two cell texts that the report list control sorts by: hexadecimal, then
// decimal, then date, then the code page's byte order. The first rule that both texts satisfy decides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The unsigned 32-bit value of a text that strtoul in base 16 reads completely (leading blanks, a sign
// and a 0x prefix allowed; a minus sign wraps modulo 2^32; too large a number gives 0xFFFFFFFF).
std::optional<std::uint32_t> ParseHexCell(const std::string& text);
// The value of a text that strtod reads completely, or completely but for one final "%".
std::optional<double> ParseDecimalCell(const std::string& text);
// Seconds since 0001-01-01 of a date, a date and time, or a time of day: Y-M-D, Y/M/D or Y.M.D,
// optionally followed by H:MM or H:MM:SS; or H:MM[:SS] alone.
std::optional<double> ParseDateCell(const std::string& text);

// -1, 0 or 1.
int CompareCellTexts(const std::string& a, const std::string& b);
