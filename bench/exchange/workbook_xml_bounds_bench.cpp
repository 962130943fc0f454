// Workbooks whose parts hold far more XML structure than the students they list: each read by the Excel
// reader as the program reads it, and saved through SaveResultAs (the class column written as the program
// writes it) after a read of its own. Each read and each save runs in a child process of its own, its peak
// the resident memory it adds to what the process held before. Counters:
//   xml_MB               the XML of the parts the read inflates (workbook, worksheet, shared strings)
//   read_s, read_MB      time and peak of the read; loaded: 1 when the list was loaded, 0 when refused
//   save_s, save_MB      the same for Save As; saved: 1 when the copy was written
//   read_ratio, save_ratio   the peaks over the XML
// state.range(0) is the shape, 40 students each:
//   0  9 million empty elements in the workbook part
//   1  a million nested elements in a row
//   2  500,000 namespace declarations on one cell
//   3  a million shared strings that no cell uses
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "child_figures.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "exchange/save_result_as.h"
#include "list_bench_support.h"
#include "placement/placement_model.h"
#include "platform/message_recorder.h"
#include "spreadsheet_test_support.h"
#include "workbook_list_xml.h"

namespace {

constexpr int kStudents = 40;

struct Shape {
    list_bench::ListXml list;
    std::string workbookContent; // after the workbook's sheets
};

Shape ShapeOf(int shape) {
    Shape s;
    s.list.Students(kStudents);
    switch (shape) {
    case 0:
        s.workbookContent.reserve(9'000'000 * 4);
        for (int i = 0; i < 9'000'000; ++i)
            s.workbookContent += "<a/>";
        break;
    case 1: {
        constexpr int kDepth = 1'000'000;
        s.list.StartRow(kStudents + 2);
        s.list.sheet.reserve(s.list.sheet.size() + kDepth * 7);
        for (int i = 0; i < kDepth; ++i)
            s.list.sheet += "<x>";
        for (int i = 0; i < kDepth; ++i)
            s.list.sheet += "</x>";
        s.list.EndRow();
        break;
    }
    case 2: {
        std::string declarations;
        for (int i = 0; i < 500'000; ++i)
            declarations += " xmlns:n" + std::to_string(i) + "=\"u\"";
        s.list.StartRow(kStudents + 2);
        s.list.Cell(kStudents + 2, 1, "<v>1</v>", declarations.c_str());
        s.list.EndRow();
        break;
    }
    default:
        for (int i = 0; i < 1'000'000; ++i)
            s.list.AddString("s" + std::to_string(i));
        break;
    }
    return s;
}

// Writes the workbook; returns the XML of its workbook, worksheet and shared strings parts.
std::size_t WriteShape(const std::string& path, const Shape& shape) {
    const std::string sheetXml = shape.list.Sheet();
    const std::vector<sheet_test::WorkbookPart> parts = {
        {"sharedStrings", "sharedStrings.xml", shape.list.Strings()}};
    sheet_test::WriteSheetsPackage(
        path, 1, [&](int) -> const std::string& { return sheetXml; }, parts, shape.workbookContent);
    return sheetXml.size() + parts[0].xml.size() + shape.workbookContent.size();
}

struct Figures {
    double seconds = 0;
    long long peak = 0;
    int done = 0;
};

void BM_WorkbookXmlShape(benchmark::State& state) {
    list_bench::ProgramFolder program("veldris_workbook_xml");
    const std::string path = program.folder + "/list.xlsx";
    const std::string target = program.folder + "/saved.xlsx";
    double xmlBytes = 0;
    {
        const Shape shape = ShapeOf(static_cast<int>(state.range(0)));
        xmlBytes = static_cast<double>(WriteShape(path, shape));
    }
    Figures read, saved;
    for (auto _ : state) {
        const bool readOk = bench_child::RunInChild(read, [&](Figures& f) {
            platform::ScopedMessageRecorder messages;
            const list_bench::TimedRead timed = list_bench::ReadListTimed(path);
            f.seconds = timed.seconds;
            f.peak = timed.peak;
            f.done = timed.result == 0 ? 1 : 0;
            return timed.result == 0 || messages.Count() == 1;
        });
        const bool saveOk = bench_child::RunInChild(saved, [&](Figures& f) {
            platform::ScopedMessageRecorder messages;
            if (ReadExcelList(path) != 0)
                return true; // refused at the read: nothing to save
            list_bench::PlaceEveryStudent(4);
            GetExchangeUi().saveFileDialog = [&](void*, const std::string&, const std::string&,
                                                 const std::string&) { return target; };
            std::filesystem::remove(target);
            const long long base = bench_child::StartMeasuring();
            const auto start = std::chrono::steady_clock::now();
            const int result = SaveResultAs(nullptr);
            f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            f.peak = bench_child::StatusBytes("VmHWM:") - base;
            f.done = result == 0 && std::filesystem::exists(target) ? 1 : 0;
            return f.done == 1 || messages.Count() >= 1;
        });
        if (!readOk || !saveOk) {
            state.SkipWithError("the list was neither read and saved nor refused with a message");
            return;
        }
        state.SetIterationTime(read.seconds + saved.seconds);
    }
    const double mb = 1 << 20;
    state.counters["xml_MB"] = xmlBytes / mb;
    state.counters["read_s"] = read.seconds;
    state.counters["read_MB"] = static_cast<double>(read.peak) / mb;
    state.counters["read_ratio"] = static_cast<double>(read.peak) / xmlBytes;
    state.counters["loaded"] = read.done;
    state.counters["save_s"] = saved.seconds;
    state.counters["save_MB"] = static_cast<double>(saved.peak) / mb;
    state.counters["save_ratio"] = static_cast<double>(saved.peak) / xmlBytes;
    state.counters["saved"] = saved.done;
}
BENCHMARK(BM_WorkbookXmlShape)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
