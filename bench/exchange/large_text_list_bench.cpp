// A large student list read by the text reader (parse, checks, main result list), and a smaller one read
// and then prepared for the placement. Each run reads in a child process of its own, so that its peak
// memory (VmHWM, started anew before the read) belongs to that run alone; the figures are counters:
//   file_MB        size of the list
//   read_MB        peak memory added by ReadTextList
//   read_ratio     read_MB / file_MB
//   progress_s     time from the start of the read until the reading progress is shown
//   held_MB        memory still held after the read: the main result list and the read's leftovers
//   prepared_MB    peak memory added up to the end of PreparePlacement (whose same-name grouping sorts
//                  the students by exchanges, so it runs on the smaller list only)
//   prepared_ratio prepared_MB / file_MB
// Lists of other shapes are read the same way: one line of millions of fields (the header alone), a wide
// list of 1,000 rows by 4,000 columns, and a header followed by millions of empty lines, every one of
// them a skipped row that the skipped-rows dialog lists (shown offscreen and scrolled to its end; its
// peak counts in read_MB, held_MB is measured before it); the wide list is also parsed and read in this
// process, for the time of the parse.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "child_figures.h"

#include "exchange/dialogs/reading_dialogs.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "foundation/config_store.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "list_bench_support.h"
#include "placement/class_size_plan.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/message_recorder.h"
#include "shell/virtual_report_list.h"

namespace {

// A GBK list of about targetBytes: name, sex, total, three subjects, a class not to be put in, a remark.
std::size_t WriteStudentList(const std::string& path, std::size_t targetBytes) {
    std::ofstream out(path, std::ios::binary);
    const std::string header = platform::Utf8ToCodePage("姓名,性别,总分,语文,数学,英语,不去的班级,备注\r\n");
    const std::string surnames[] = {platform::Utf8ToCodePage("张"), platform::Utf8ToCodePage("李"),
                                    platform::Utf8ToCodePage("王"), platform::Utf8ToCodePage("欧阳")};
    const std::string given[] = {platform::Utf8ToCodePage("伟"), platform::Utf8ToCodePage("芳"),
                                 platform::Utf8ToCodePage("小明"), platform::Utf8ToCodePage("静怡")};
    const std::string sexes[] = {platform::Utf8ToCodePage("男"), platform::Utf8ToCodePage("女")};
    const std::string remark = platform::Utf8ToCodePage("住校");
    out << header;
    std::size_t written = header.size();
    std::string row;
    for (unsigned i = 0; written < targetBytes; ++i) {
        const int a = static_cast<int>(60 + i % 40), b = static_cast<int>(55 + i * 7 % 45),
                  c = static_cast<int>(50 + i * 13 % 50);
        row = surnames[i % 4] + given[i / 4 % 4] + std::to_string(i % 1000) + "," + sexes[i % 2] + "," +
              std::to_string(a + b + c) + "," + std::to_string(a) + "," + std::to_string(b) + "," +
              std::to_string(c) + "," + (i % 30 == 0 ? "3" : "") + "," + (i % 5 == 0 ? remark : "") + "\r\n";
        out << row;
        written += row.size();
    }
    return written;
}

struct ChildFigures {
    double readSeconds = 0;
    double progressSeconds = 0;
    double prepareSeconds = 0;
    long long readPeak = 0;
    long long held = 0;
    long long preparedPeak = 0;
    int students = 0;
};

// Shows the skipped-rows dialog as the program does, without waiting for the user: every skipped row in
// its list, scrolled to the last. Records the memory held before it.
void ShowSkippedRowsOnce(const CSkippedRows& rows, long long base, ChildFigures& f) {
    f.held = bench_child::StatusBytes("VmRSS:") - base;
    CSkippedRowsDlg dialog(rows);
    dialog.show();
    QApplication::processEvents();
    dialog.List()->EnsureVisible(dialog.List()->RowCount() - 1);
    QApplication::processEvents();
}

// Reads the list (and prepares the placement, or shows the skipped rows) in a child process; false when
// the child failed.
bool ReadInChild(const std::string& list, bool prepare, ChildFigures& figures, bool showSkipped = false) {
    return bench_child::RunInChild(figures, [&](ChildFigures& f) {
        platform::ScopedMessageRecorder messages;
        int argc = 1;
        char name[] = "exchange_bench";
        char* argv[] = {name, nullptr};
        std::unique_ptr<QApplication> app;
        if (showSkipped) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QApplication>(argc, argv);
        }
        const long long base = bench_child::StartMeasuring();
        auto start = std::chrono::steady_clock::now();
        GetExchangeUi().startProgress = [&](int, bool) {
            f.progressSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        if (showSkipped)
            GetExchangeUi().showSkippedRows = [&](const CSkippedRows& rows) {
                ShowSkippedRowsOnce(rows, base, f);
            };
        const int result = ReadTextList(list);
        f.readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.readPeak = bench_child::StatusBytes("VmHWM:") - base;
        if (!showSkipped)
            f.held = bench_child::StatusBytes("VmRSS:") - base;
        PlacementModel& model = thePlacementModel;
        f.students = model.m_nStudentCount;
        if (prepare && result == 0) {
            start = std::chrono::steady_clock::now();
            model.m_nFirstClass = 1;
            model.m_nLastClass = 8;
            for (int column : {3, 4, 5})
                model.m_balancedScoreColumns.Add(column);
            ConfigValue(TranslateText(textstore::kSameNameModeKey), "1", true);
            ClassSizePlan::StoreDefaultList(1, 8, model.m_nStudentCount);
            model.SetSegmentDialogRunner([](PlacementModel&) {});
            model.PreparePlacement();
            f.prepareSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            f.preparedPeak = bench_child::StatusBytes("VmHWM:") - base;
        }
        return result == 0;
    });
}

// state.range(0): the list's size in MB; state.range(1): 1 to prepare the placement as well.
void BM_ReadTextListMemory(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_large_list");
    const std::string list = program.folder + "/large.csv";
    const double fileMb =
        static_cast<double>(WriteStudentList(list, static_cast<std::size_t>(state.range(0)) << 20)) /
        (1 << 20);
    const bool prepare = state.range(1) != 0;
    ChildFigures f;
    for (auto _ : state) {
        if (!ReadInChild(list, prepare, f)) {
            state.SkipWithError("the list was not read");
            return;
        }
        state.SetIterationTime(f.readSeconds);
    }
    state.counters["file_MB"] = fileMb;
    state.counters["students"] = f.students;
    state.counters["read_MB"] = static_cast<double>(f.readPeak) / (1 << 20);
    state.counters["read_ratio"] = static_cast<double>(f.readPeak) / (1 << 20) / fileMb;
    state.counters["progress_s"] = f.progressSeconds;
    state.counters["held_MB"] = static_cast<double>(f.held) / (1 << 20);
    if (prepare) {
        state.counters["prepare_s"] = f.prepareSeconds;
        state.counters["prepared_MB"] = static_cast<double>(f.preparedPeak) / (1 << 20);
        state.counters["prepared_ratio"] = static_cast<double>(f.preparedPeak) / (1 << 20) / fileMb;
    }
}
BENCHMARK(BM_ReadTextListMemory)
    ->Args({200, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One line: the name and sex keys, then fields of one letter each (two bytes a field with the comma).
std::size_t WriteOneLineList(const std::string& path, std::size_t fields) {
    std::ofstream out(path, std::ios::binary);
    std::string text = platform::Utf8ToCodePage("姓名,性别");
    text.reserve(text.size() + 2 * fields);
    for (std::size_t i = 2; i < fields; ++i)
        text += ",k";
    out << text;
    return text.size();
}

std::string WideList(int rows, int columns);

// Reads a list of another shape in a child process and reports its figures as BM_ReadTextListMemory does.
void ReadShape(benchmark::State& state, const std::string& list, double fileBytes, bool showSkipped = false) {
    ChildFigures f;
    for (auto _ : state) {
        if (!ReadInChild(list, false, f, showSkipped)) {
            state.SkipWithError("the list was not read");
            return;
        }
        state.SetIterationTime(f.readSeconds);
    }
    const double fileMb = fileBytes / (1 << 20);
    state.counters["file_MB"] = fileMb;
    state.counters["read_MB"] = static_cast<double>(f.readPeak) / (1 << 20);
    state.counters["read_ratio"] = static_cast<double>(f.readPeak) / (1 << 20) / fileMb;
    state.counters["held_MB"] = static_cast<double>(f.held) / (1 << 20);
}

// state.range(0): the line's fields, in millions.
void BM_ReadOneLineList(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_large_list");
    const std::string list = program.folder + "/line.csv";
    const std::size_t bytes = WriteOneLineList(list, static_cast<std::size_t>(state.range(0)) * 1000000);
    ReadShape(state, list, static_cast<double>(bytes));
}
BENCHMARK(BM_ReadOneLineList)->Arg(5)->Arg(25)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// state.range(0): the empty lines after the header, in millions (one byte each, LF).
void BM_ReadEmptyLinesList(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_large_list");
    const std::string list = program.folder + "/empty.csv";
    std::string text = platform::Utf8ToCodePage("姓名,性别\n");
    text.append(static_cast<std::size_t>(state.range(0)) * 1000000, '\n');
    std::ofstream(list, std::ios::binary) << text;
    ReadShape(state, list, static_cast<double>(text.size()), true);
}
BENCHMARK(BM_ReadEmptyLinesList)->Arg(5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// state.range(0): the students after the header, in millions, each a line of its own of a few bytes: a
// distinct name (the line's number) and the sex.
void BM_ReadShortLinesList(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_large_list");
    const std::string list = program.folder + "/short.csv";
    const std::string male = platform::Utf8ToCodePage(",男\n");
    std::string text = platform::Utf8ToCodePage("姓名,性别\n");
    const auto students = static_cast<std::size_t>(state.range(0)) * 1000000;
    text.reserve(text.size() + students * 11);
    for (std::size_t i = 1; i <= students; ++i)
        text.append(std::to_string(i)).append(male);
    std::ofstream(list, std::ios::binary) << text;
    ReadShape(state, list, static_cast<double>(text.size()));
}
BENCHMARK(BM_ReadShortLinesList)->Arg(5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadWideListMemory(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_large_list");
    const std::string list = program.folder + "/wide.csv";
    const std::string text = WideList(1000, 4000);
    std::ofstream(list, std::ios::binary) << text;
    ReadShape(state, list, static_cast<double>(text.size()));
}
BENCHMARK(BM_ReadWideListMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

std::string WideList(int rows, int columns) {
    std::string text = platform::Utf8ToCodePage("姓名,性别");
    for (int c = 2; c < columns; ++c)
        text += ",k" + std::to_string(c);
    text += "\r\n";
    for (int r = 1; r < rows; ++r) {
        text += platform::Utf8ToCodePage(r % 2 ? "张三,男" : "李四,女");
        for (int c = 2; c < columns; ++c)
            text += "," + std::to_string((r * 31 + c) % 100);
        text += "\r\n";
    }
    return text;
}

void BM_ParseWideList(benchmark::State& state) {
    list_bench::ParseEachIteration(state, WideList(1000, 4000));
}
BENCHMARK(BM_ParseWideList)->Unit(benchmark::kMillisecond);

void BM_ReadWideTextList(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_large_list");
    const std::string list = program.folder + "/wide.csv";
    std::ofstream(list, std::ios::binary) << WideList(1000, 4000);
    platform::ScopedMessageRecorder messages;
    for (auto _ : state)
        if (ReadTextList(list) != 0)
            state.SkipWithError("the list was not read");
}
BENCHMARK(BM_ReadWideTextList)->Unit(benchmark::kMillisecond);

} // namespace
