// A1-style cell references: "B7", "$AA$12", "A1:C9".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sheet {

inline constexpr int kMaxXlsxRows = 1048576;
inline constexpr int kMaxXlsxColumns = 16384;

struct CellRef {
    int row = 0;
    int column = 0;
};

// Column letters of a 1-based column number: 1 -> "A", 27 -> "AA".
std::string ColumnLetters(int column);
std::string FormatCellRef(int row, int column);
// Parses one reference ("$" allowed before the letters and the digits); nullopt when it is not one or
// lies beyond the largest sheet.
std::optional<CellRef> ParseCellRef(std::string_view text);
// Parses a column part alone ("AB"); 0 when invalid.
int ParseColumnLetters(std::string_view letters);

} // namespace sheet
