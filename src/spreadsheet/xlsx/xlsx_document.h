// Opening an .xlsx package from bytes already in memory (the file reader and the fuzz target use it).
#pragma once

#include <memory>
#include <string>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xlsx/xlsx_budget.h"

namespace sheet {

// budget: what the parts may cost together (a workbook opens with the full budget).
std::unique_ptr<WorkbookDocument>
OpenXlsxDocumentFromBytes(std::string bytes, const xlsx::WorkbookBudget& budget = xlsx::WorkbookBudget());

} // namespace sheet
