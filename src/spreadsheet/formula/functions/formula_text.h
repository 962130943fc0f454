// Text functions of single values: LEN, LEFT, RIGHT, MID, CONCATENATE, VALUE, TEXT, TRIM, SUBSTITUTE,
// UPPER, LOWER, FIND, SEARCH, REPT and EXACT. Texts are counted in characters as the spreadsheet program
// counts them (UTF-16 units); no text result is longer than a cell may hold (#VALUE!).
#pragma once

#include <vector>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

CellValue Len(const std::vector<CellValue>& values);
CellValue LeftText(const std::vector<CellValue>& values);
CellValue RightText(const std::vector<CellValue>& values);
CellValue Mid(const std::vector<CellValue>& values);
CellValue Concatenate(const std::vector<CellValue>& values);
CellValue ValueOfText(const std::vector<CellValue>& values);
CellValue TextOf(const std::vector<CellValue>& values);
CellValue Trim(const std::vector<CellValue>& values);
CellValue Substitute(const std::vector<CellValue>& values);
CellValue Upper(const std::vector<CellValue>& values);
CellValue Lower(const std::vector<CellValue>& values);
CellValue Find(const std::vector<CellValue>& values);
CellValue Search(const std::vector<CellValue>& values);
CellValue Repeat(const std::vector<CellValue>& values);
CellValue Exact(const std::vector<CellValue>& values);

} // namespace sheet::formula
