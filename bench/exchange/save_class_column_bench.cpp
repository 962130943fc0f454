// Save As of a 50,000-student .xlsx list against its read, each where the program does it: the read
// through the Excel reader (ReadExcelList), the save through SaveResultAs, its dialog answered with the
// target by the hook the window would fill in, so that the class column is written into the temporary copy
// through the automation objects call by call as the program writes it (header, an empty text in every
// row, the classes, bold and red over the column, the column fitted) and saved.
// Each runs in a child process of its own, five times in turn; the save's child reads the list first,
// unmeasured, and its figures start after that read. Counters (times the least of the five, memory the
// median):
//   read_s, read_median_s, read_cpu_s, read_MB   time, its median, processor time, and the peak memory added
//                                                by the read
//   save_s, save_median_s, save_cpu_s, save_MB   the same for Save As
//   save_to_read_time, save_to_read_memory       the save's figures over the read's
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_figures.h"
#include "exchange/list_readers.h"
#include "list_bench_support.h"
#include "placed_list_save.h"
#include "platform/message_recorder.h"
#include "workbook_list_xml.h"

namespace {

constexpr int kStudents = 50000;
constexpr int kClasses = 12;

constexpr int kRounds = 5;

using Figures = bench_child::WorkCost;

// The least and the median of one figure over the rounds.
double Least(const std::vector<Figures>& rounds, double Figures::*figure) {
    double least = rounds.empty() ? 0 : rounds.front().*figure;
    for (const Figures& f : rounds)
        least = std::min(least, f.*figure);
    return least;
}
double Median(const std::vector<Figures>& rounds, double Figures::*figure) {
    std::vector<double> values;
    for (const Figures& f : rounds)
        values.push_back(f.*figure);
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_SaveClassColumnThroughSaveAs(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_save_class_column");
    const std::string list = program.folder + "/list.xlsx";
    const std::string target = program.folder + "/saved.xlsx";
    {
        list_bench::ListXml xml;
        xml.Students(kStudents);
        list_bench::WriteWorkbook(list, xml);
    }
    // Rounds of a read and a save, each in turn: on a shared machine the least of each is the figure least
    // changed by the load, and the median is given beside it.
    std::vector<Figures> reads, saves;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            Figures read, saved;
            const bool readOk = bench_child::RunInChild(read, [&](Figures& f) {
                platform::ScopedMessageRecorder messages;
                return bench_child::MeasureWork(f, [&] { return ReadExcelList(list) == 0; });
            });
            const bool savedOk = bench_child::RunInChild(saved, [&](Figures& f) {
                platform::ScopedMessageRecorder messages;
                return list_bench::SavePlacedList(f, list, kStudents, kClasses, target);
            });
            if (!readOk || !savedOk) {
                state.SkipWithError("the list could not be read or saved");
                return;
            }
            reads.push_back(read);
            saves.push_back(saved);
        }
        state.SetIterationTime(Least(reads, &Figures::seconds) + Least(saves, &Figures::seconds));
    }
    state.counters["read_s"] = Least(reads, &Figures::seconds);
    state.counters["read_median_s"] = Median(reads, &Figures::seconds);
    state.counters["read_cpu_s"] = Least(reads, &Figures::processorSeconds);
    state.counters["read_MB"] = Median(reads, &Figures::peakMegabytes);
    state.counters["save_s"] = Least(saves, &Figures::seconds);
    state.counters["save_median_s"] = Median(saves, &Figures::seconds);
    state.counters["save_cpu_s"] = Least(saves, &Figures::processorSeconds);
    state.counters["save_MB"] = Median(saves, &Figures::peakMegabytes);
    state.counters["save_to_read_time"] = Least(saves, &Figures::seconds) / Least(reads, &Figures::seconds);
    state.counters["save_to_read_memory"] =
        Median(saves, &Figures::peakMegabytes) / Median(reads, &Figures::peakMegabytes);
}
BENCHMARK(BM_SaveClassColumnThroughSaveAs)->Apply(list_bench::OnceByChildTime);

} // namespace
