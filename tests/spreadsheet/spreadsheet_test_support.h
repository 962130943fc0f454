// Helpers shared by the spreadsheet engine tests (and the spreadsheet benchmarks): temporary folders,
// fixtures, a package written part by part, a part as the part filter keeps it, and running the independent
// reader (Debian's python3 with openpyxl) on a saved workbook.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "spreadsheet/xlsx/xlsx_budget.h"
#include "test_files.h"

namespace sheet_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/" + name;
}

using test_files::ReadBytes;
using test_files::RunPython;
using test_files::TempFolder;
using test_files::WriteBytes;

// A part of the workbook beside its sheets: the last word of its relationship type and of its content type
// ("sharedStrings", "styles"), its name in the folder xl/ and its XML.
struct WorkbookPart {
    std::string type;
    std::string name;
    std::string xml;
};

// Writes an .xlsx package of sheetCount worksheets named S1, S2, ...: the content types, the package's and
// the workbook's relationships, the workbook, and as part xl/worksheets/sheet<n>.xml what sheetPart(n)
// gives (n from 1). Nothing else (no styles, no shared strings) but the parts given. calcPr, when given, is
// the workbook's calculation element (<calcPr fullCalcOnLoad="1"/>). editTypes, when given, makes the
// content types part it is given into the one written.
void WriteSheetsPackage(const std::string& path, int sheetCount,
                        const std::function<const std::string&(int sheet)>& sheetPart,
                        const std::vector<WorkbookPart>& parts = {}, const std::string& calcPr = {},
                        const std::function<std::string(std::string)>& editTypes = {});

// A part as the part filter keeps it (as a worksheet, or as another part), fed whole or one byte at a
// time: its XML, what it was charged, and what the workbook's budget counted.
struct ThinnedPart {
    std::string xml;
    sheet::xlsx::WorkbookBudget::Share share;
    std::uint64_t budgetBytes = 0;
    std::uint64_t budgetNodes = 0;
};
ThinnedPart ThinPart(const std::string& xml, bool worksheet, bool bytewise);

} // namespace sheet_test
