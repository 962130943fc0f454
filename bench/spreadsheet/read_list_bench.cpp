// Reading a 5,000-row student list through the automation objects, cell by cell as the readers do:
// one Item call and one Value2 call per cell.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "exchange/excel_automation.h"
#include "platform/spreadsheet/workbook_document.h"
#include "student_list.h"

namespace {

using bench_list::kColumns;

constexpr int kRows = 5000;

// Makes the list from a small fixture: a header and kRows students with names, sexes and scores.
const std::string& MakeList() {
    static const bench_list::ScratchFile file{[] {
        auto doc = sheet::OpenXlsxDocument(std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/list.xlsx");
        bench_list::FillStudentList(*doc, 0, kRows);
        const std::string target = "/tmp/veldris_bench_list_" + std::to_string(getpid()) + ".xlsx";
        doc->SaveTo(target);
        return target;
    }()};
    return file.path;
}

void ReadListThroughAutomation(benchmark::State& state) {
    const std::string path = MakeList();
    const VARIANT omitted = VariantOmitted();
    for (auto _ : state) {
        CExcelApplication app;
        app.CreateDispatch("Excel.Application");
        app.SetVisible(false);
        CExcelWorkbooks books;
        books.AttachDispatch(app.GetWorkbooks());
        CExcelWorkbook book;
        book.AttachDispatch(books.Open(path, omitted, omitted, omitted, omitted, omitted, omitted, omitted,
                                       omitted, omitted, omitted, omitted, omitted));
        CExcelWorksheets sheets;
        sheets.AttachDispatch(book.GetWorksheets());
        CExcelWorksheet sheet;
        sheet.AttachDispatch(sheets.GetItem(VariantI2(1)));
        CExcelRange used, rows, columns, cells;
        used.AttachDispatch(sheet.GetUsedRange());
        rows.AttachDispatch(used.GetRows());
        columns.AttachDispatch(used.GetColumns());
        cells.AttachDispatch(sheet.GetCells());
        const long rowCount = rows.GetCount();
        const long columnCount = columns.GetCount();
        std::size_t bytes = 0;
        for (long row = 1; row <= rowCount; ++row) {
            for (long column = 1; column <= columnCount; ++column) {
                VARIANT item = cells.GetItem(VariantI4(row), VariantI4(column));
                CExcelRange cell;
                cell.AttachDispatch(item.pdispVal);
                const VARIANT value = cell.GetValue2();
                bytes += value.vt == VT_BSTR ? value.bstrVal.size() : 8;
            }
        }
        benchmark::DoNotOptimize(bytes);
        book.Close(omitted, VariantText(path), omitted);
        books.Close();
        app.Quit();
    }
    state.SetItemsProcessed(state.iterations() * (kRows + 1) * kColumns);
}
BENCHMARK(ReadListThroughAutomation)->Unit(benchmark::kMillisecond);

} // namespace
