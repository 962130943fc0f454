// Pieces shared by the exchange benchmarks: a program folder of their own and the parse of a list.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_figures.h"
#include "exchange/list_readers.h"
#include "exchange/text_table.h"
#include "foundation/config_store.h"
#include "placed_students.h"
#include "placement/placement_model.h"
#include "platform/module_path.h"

namespace list_bench {

// An empty folder under the temporary directory (its name starts with prefix) that holds the program,
// its configuration store started anew; removed at the end.
struct ProgramFolder {
    explicit ProgramFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        folder = mkdtemp(pattern.data());
        platform::SetModulePathForTesting(folder + "/veldris");
        ResetConfigStoreForTesting();
    }
    ~ProgramFolder() {
        platform::SetModulePathForTesting("");
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

// The counters of a workbook read: file_MB (the file at path), xml_MB (the XML it holds), read_MB (the
// read's peak) and xml_ratio (read_MB / xml_MB).
inline void SetReadCounters(benchmark::State& state, const std::string& path, double xmlBytes,
                            long long peak) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const double mb = 1 << 20;
    state.counters["file_MB"] = static_cast<double>(in.tellg()) / mb;
    state.counters["xml_MB"] = xmlBytes / mb;
    state.counters["read_MB"] = static_cast<double>(peak) / mb;
    state.counters["xml_ratio"] = static_cast<double>(peak) / xmlBytes;
}

// A read of the list at path as the open dialog reads it (ReadExcelList): its result, its time and its
// peak above what the process held before. Run it in a child process of its own.
struct TimedRead {
    int result = 0;
    double seconds = 0;
    long long peak = 0;
};

inline TimedRead ReadListTimed(const std::string& path) {
    TimedRead read;
    const long long base = bench_child::StartMeasuring();
    const auto start = std::chrono::steady_clock::now();
    read.result = ReadExcelList(path);
    read.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    read.peak = bench_child::StatusBytes("VmHWM:") - base;
    return read;
}

using test_placement::PlaceEveryStudent;

// The registration of a benchmark that reads or saves a whole list: one iteration, timed by what the child
// process measured, in milliseconds (BENCHMARK(...)->Arg(n)->Apply(list_bench::OnceByChildTime)).
inline void OnceByChildTime(benchmark::internal::Benchmark* registration) {
    registration->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

// Times the parse of text, a comma-separated list, into a text table.
inline void ParseEachIteration(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        CTextTable table;
        benchmark::DoNotOptimize(table.ParseDelimitedText(text, ',', false));
    }
}

} // namespace list_bench
