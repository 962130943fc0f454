// Reading a 5,000-row student list through the automation objects, cell by cell as the readers do:
// one Item call and one Value2 call per cell.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "automation_read.h"
#include "spreadsheet/document/workbook_document.h"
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
    for (auto _ : state) {
        std::size_t bytes = 0;
        bench_list::ReadThroughAutomation(path, [&bytes](long, long, const VARIANT& value) {
            bytes += value.vt == VT_BSTR ? value.bstrVal.size() : 8;
        });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * (kRows + 1) * kColumns);
}
BENCHMARK(ReadListThroughAutomation)->Unit(benchmark::kMillisecond);

} // namespace
