// Opening a workbook file by what it holds, whatever its name ends with.
#pragma once

#include <memory>
#include <string>

#include "spreadsheet/document/workbook_document.h"

namespace sheet {

// A zip package opens as .xlsx, an OLE2 compound file as a BIFF8 workbook; anything else fails with
// SpreadsheetError. The path is UTF-8.
std::unique_ptr<WorkbookDocument> OpenWorkbookFile(const std::string& path);

} // namespace sheet
