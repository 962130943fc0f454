// Feeds arbitrary bytes to the BIFF8 workbook reader as a workbook stream, reads every cell of the used
// range with its formula's text, makes the edits the result writers make, stores formula results and
// checks that the saved stream reads back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "spreadsheet/xls/biff8_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using sheet::biff::Biff8Workbook;
    try {
        Biff8Workbook book = Biff8Workbook::Parse({data, size});
        for (int s = 0; s < book.SheetCount(); ++s) {
            book.SheetName(s);
            const sheet::CellArea area = book.UsedArea(s);
            for (int r = 0; r < std::min(area.rowCount, 64); ++r)
                for (int c = 0; c < std::min(area.columnCount, 16); ++c) {
                    book.Cell(s, area.firstRow - 1 + r, area.firstColumn - 1 + c);
                    book.CellFont(s, area.firstRow - 1 + r, area.firstColumn - 1 + c);
                    book.FormulaToCompute(s, area.firstRow - 1 + r, area.firstColumn - 1 + c);
                    book.StoredValue(s, area.firstRow - 1 + r, area.firstColumn - 1 + c);
                }
            book.ColumnWidth(s, 0);
        }
        if (book.SheetCount() > 0) {
            book.SetCellText(0, 0, 3, u"heading");
            book.SetCellFont(0, 0, 3, {true, 0x0000FFu});
            book.SetCellNumber(0, 1, 1, 2.5);
            book.SetColumnWidth(0, 3, 10);
            book.SetActiveSheet(book.SheetCount() - 1);
        }
        std::vector<sheet::biff::FormulaResult> results;
        for (const auto& [sheet, row, column] : book.FormulaCellsWithResults()) {
            sheet::CellValue text;
            text.type = sheet::CellValue::Type::String;
            text.text = std::string(static_cast<std::size_t>(row % 5000), 'x') + "长";
            results.push_back({sheet, row, column, text});
        }
        const auto stream = book.Serialize(results);
        try {
            Biff8Workbook again = Biff8Workbook::Parse(stream);
            if (again.SheetCount() != book.SheetCount())
                std::abort();
            for (const auto& r : results)
                if (again.Cell(r.sheet, r.row, r.column).text != r.value.text)
                    std::abort(); // a stored result reads back
        } catch (const sheet::SpreadsheetError&) {
            std::abort(); // what this engine writes it must read
        }
    } catch (const sheet::SpreadsheetError&) {
    }
    return 0;
}
