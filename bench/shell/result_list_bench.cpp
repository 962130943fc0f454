// The main result list at the size of a large intake: 10,000 rows of 40 data columns.
#include "shell/model/result_list.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 40;

// cells[0] and the last cell are never written, the last data column has an empty header, and the
// third cell of each row holds a class number from 1 to 12 (row 25 gives 2).
void Fill(CResultTable& list) {
    ClearResultList(list);
    list.InsertColumn(0, "No", LVCFMT_LEFT, 0);
    list.InsertColumn(1, "Out", LVCFMT_LEFT, 0);
    for (int c = 0; c < kColumns; ++c)
        list.InsertColumn(c + 2, c == kColumns - 1 ? std::string() : "Column" + std::to_string(c));
    std::vector<std::string> cells(kColumns + 1);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns - 1; ++c)
            cells[c + 1] = std::to_string(r * 7 + c);
        cells[2] = std::to_string(r % 12 + 1);
        AppendResultRow(list, cells);
    }
}

void BM_FillResultList(benchmark::State& state) {
    for (auto _ : state) {
        CResultTable list;
        Fill(list);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
}
BENCHMARK(BM_FillResultList)->Unit(benchmark::kMillisecond);

// The list is filled once outside the loop, so only the two scans are timed.
void BM_ScanResultList(benchmark::State& state) {
    CResultTable list;
    Fill(list);
    for (auto _ : state) {
        int maxClass = 0, minClass = 0;
        GetClassNumberRange(list, 0, maxClass, minClass);
        benchmark::DoNotOptimize(FindFirstEmptyColumn(list));
        benchmark::DoNotOptimize(maxClass + minClass);
    }
}
BENCHMARK(BM_ScanResultList)->Unit(benchmark::kMillisecond);

void BM_InsertColumnIntoFullList(benchmark::State& state) {
    CResultTable list;
    Fill(list);
    // Each insert is undone by a delete, so every iteration sees the same 42-column list.
    for (auto _ : state) {
        list.InsertColumn(2, "x");
        list.DeleteColumn(2);
    }
}
BENCHMARK(BM_InsertColumnIntoFullList)->Unit(benchmark::kMillisecond);

} // namespace
