// What the objects of one open workbook share: the document, its file, and whether it is still open.
// Sheets, ranges and fonts hold it by shared pointer, so they stay safe to call (and fail with a clear
// message) after their workbook was closed.
#pragma once

#include <memory>
#include <string>

#include "spreadsheet/document/workbook_document.h"

namespace sheet {

struct WorkbookState {
    std::unique_ptr<WorkbookDocument> document;
    std::string path; // the file, UTF-8 as the file system names it
    bool open = true;
    int maxRows = 0;
    int maxColumns = 0;

    WorkbookDocument& Document() const {
        if (!open) {
            throw SpreadsheetError("The workbook has been closed.");
        }
        return *document;
    }
};

// A rectangle of cells: first row and column, and how many rows and columns.
struct CellBlock {
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;
};

} // namespace sheet
