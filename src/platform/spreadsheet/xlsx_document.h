// Opening an .xlsx package from bytes already in memory (the file reader and the fuzz target use it).
#pragma once

#include <memory>
#include <string>

#include "platform/spreadsheet/workbook_document.h"

namespace sheet {

std::unique_ptr<WorkbookDocument> OpenXlsxDocumentFromBytes(std::string bytes);

} // namespace sheet
