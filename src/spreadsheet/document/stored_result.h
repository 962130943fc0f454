// Whether a formula's computed result is the one its cell stores, as both file formats decide it when a
// save writes the results the read had to compute: a stored result that is the same is kept as it is.
#pragma once

#include "spreadsheet/document/workbook_document.h"

namespace sheet {

// Numbers are the same to 15 significant digits, as the spreadsheet program shows them.
bool SameResult(const CellValue& computed, const CellValue& stored);

} // namespace sheet
