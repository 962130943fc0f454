// The .xls document with a 5,000-row student list: opening and reading every cell as the readers do,
// and writing the class column under a bold red heading and saving as the writers do.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "spreadsheet/document/workbook_document.h"
#include "student_list.h"

namespace {

using bench_list::kColumns;

constexpr int kRows = 5000;

// The list, written by the engine into the empty third sheet's workbook from the xlwt fixture.
const std::string& MakeXlsList() {
    static const bench_list::ScratchFile file{[] {
        auto doc = sheet::OpenXlsDocument(std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/values.xls");
        bench_list::FillStudentList(*doc, 2, kRows);
        const std::string target = "/tmp/veldris_bench_list_" + std::to_string(getpid()) + ".xls";
        doc->SaveTo(target);
        return target;
    }()};
    return file.path;
}

void OpenAndReadXlsList(benchmark::State& state) {
    const std::string path = MakeXlsList();
    for (auto _ : state) {
        auto doc = sheet::OpenXlsDocument(path);
        const sheet::CellArea area = doc->UsedArea(2);
        double sum = 0;
        for (int row = area.firstRow; row < area.firstRow + area.rowCount; ++row)
            for (int column = area.firstColumn; column < area.firstColumn + area.columnCount; ++column) {
                const sheet::CellValue v = doc->Cell(2, row, column);
                sum += v.number + static_cast<double>(v.text.size());
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kRows + 1) * kColumns);
}
BENCHMARK(OpenAndReadXlsList)->Unit(benchmark::kMillisecond);

void WriteClassColumnAndSaveXls(benchmark::State& state) {
    const std::string path = MakeXlsList();
    const std::string copy = path + ".copy.xls";
    for (auto _ : state) {
        auto doc = sheet::OpenXlsDocument(path);
        doc->SetCellText(2, 1, kColumns + 1, "分班");
        doc->SetCellFont(2, 1, kColumns + 1, sheet::FontChange{true, 0x0000FFu});
        for (int row = 2; row <= kRows + 1; ++row)
            doc->SetCellText(2, row, kColumns + 1, std::to_string(row % 12 + 1) + "班");
        doc->SaveTo(copy);
    }
    std::remove(copy.c_str());
}
BENCHMARK(WriteClassColumnAndSaveXls)->Unit(benchmark::kMillisecond);

} // namespace
