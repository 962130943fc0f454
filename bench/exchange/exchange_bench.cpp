// Reading and writing a 50,000-row student list without windows: the parse of the delimited text, the
// whole text reader (checks, main result list, layout, temporary copy) and the text writer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "exchange/list_readers.h"
#include "exchange/result_export.h"
#include "list_bench_support.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/message_recorder.h"

namespace {

constexpr int kRows = 50000;

std::string MakeList() {
    std::string text = platform::Utf8ToCodePage("姓名,性别,总分,语文,数学,备注\r\n");
    const std::string boy = platform::Utf8ToCodePage("张三,男,");
    const std::string girl = platform::Utf8ToCodePage("李四,女,");
    for (int i = 0; i < kRows; ++i)
        text += (i % 2 ? boy : girl) + std::to_string(150 + i % 100) + "," + std::to_string(i % 100) + "," +
                std::to_string(i % 90) + ",x\r\n";
    return text;
}

// The program folder with the list written into it.
struct ProgramFolder : list_bench::ProgramFolder {
    ProgramFolder() : list_bench::ProgramFolder("veldris_exchange_bench"), list(folder + "/list.csv") {
        std::ofstream(list, std::ios::binary) << MakeList();
    }
    std::string list;
};

void BM_ParseDelimitedText(benchmark::State& state) {
    list_bench::ParseEachIteration(state, MakeList());
}
BENCHMARK(BM_ParseDelimitedText)->Unit(benchmark::kMillisecond);

void BM_ReadTextList(benchmark::State& state) {
    ProgramFolder program;
    platform::ScopedMessageRecorder messages;
    for (auto _ : state)
        if (ReadTextList(program.list) != 0)
            state.SkipWithError("the list was not read");
}
BENCHMARK(BM_ReadTextList)->Unit(benchmark::kMillisecond);

void BM_WriteResultToText(benchmark::State& state) {
    ProgramFolder program;
    platform::ScopedMessageRecorder messages;
    ReadTextList(program.list);
    PlacementModel& model = thePlacementModel;
    model.m_studentRows.RemoveAll();
    for (int s = 0; s < model.m_nStudentCount; ++s)
        model.m_studentRows.Add(s);
    model.m_classOf.assign(static_cast<std::size_t>(model.m_nStudentCount), 0);
    model.m_classNumbers.RemoveAll();
    model.m_classNumbers.Add(1);
    const std::string target = program.folder + "/out.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(DispatchResultExport(nullptr, target));
}
BENCHMARK(BM_WriteResultToText)->Unit(benchmark::kMillisecond);

} // namespace
