// Feeds arbitrary bytes to the .xlsx reader: every input must end in a document or in SpreadsheetError.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/spreadsheet/workbook_document.h"
#include "platform/spreadsheet/xlsx_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto doc = sheet::OpenXlsxDocumentFromBytes(std::string(reinterpret_cast<const char*>(data), size));
        for (int s = 0; s < doc->SheetCount(); ++s) {
            doc->SheetName(s);
            const sheet::CellArea area = doc->UsedArea(s);
            const int lastRow = area.firstRow + std::min(area.rowCount, 64) - 1;
            const int lastColumn = area.firstColumn + std::min(area.columnCount, 32) - 1;
            for (int row = area.firstRow; row <= lastRow; ++row) {
                for (int column = area.firstColumn; column <= lastColumn; ++column) {
                    try {
                        doc->Cell(s, row, column);
                    } catch (const sheet::SpreadsheetError&) {
                    }
                    doc->CellFont(s, row, column);
                }
                doc->ColumnWidth(s, row);
            }
            // The edits the automation objects make, on the damaged tree as it is.
            doc->SetCellText(s, area.firstRow, area.firstColumn + area.columnCount, "x");
            doc->SetCellFont(s, area.firstRow, area.firstColumn, sheet::FontChange{true, 255});
            doc->SetColumnWidth(s, area.firstColumn, 12);
            doc->SetActiveSheet(s);
        }
    } catch (const sheet::SpreadsheetError&) {
    }
    return 0;
}
