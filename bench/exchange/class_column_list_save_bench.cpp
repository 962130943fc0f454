// The Save As of a list that LibreOffice saved (its results and its form), whose formulas read the class
// column the program writes: a script writes the list (学号 姓名 性别 原班, three scores, 总分 =SUM, the
// last term's rank found by a two-criteria INDEX/MATCH array formula in every row, the class column, and
// 新班 =J2&"班", 新班名次 by COUNTIFS within the new class and 新班人数 by COUNTIF), LibreOffice converts it
// (tools/bench/libreoffice_times.py convert; the benchmark is skipped without soffice), and the program
// reads it by ReadExcelList and saves it through SaveResultAs with the classes written, as in
// save_class_column_bench.cpp. The read and the save each run in a child process of its own; the save's
// child reads the list first, unmeasured, and after the save reads the saved list again, unmeasured, to
// count what the save computed.
// Counters: read_s, read_MB, save_s, save_cpu_s, save_MB, save_to_read_time, save_to_read_memory, rows,
// rows_computed (rows of the saved list whose every formula shows a value), computed_share.
// With VELDRIS_BENCH_KEEP_DIR set, the saved list is kept there as <name>.xlsx and <name>.ours.xlsx, and the
// list LibreOffice saved as <name>.input.xlsx.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_figures.h"
#include "exchange/list_readers.h"
#include "foundation/text_store/exchange.h"
#include "foundation/translation.h"
#include "list_bench_support.h"
#include "placed_list_save.h"
#include "platform/codepage.h"
#include "platform/message_recorder.h"
#include "school_class_row.h"
#include "school_list_read.h"
#include "school_students.h"
#include "school_workbook.h"

namespace {

using school_students::Student;
using school_workbook::Sheet;
using school_workbook::Workbook;

constexpr int kClasses = 12;
constexpr const char* kListSheet = "名单";
// The formula columns of the list: 总分, 上学期名次, 新班, 新班名次, 新班人数.
const std::vector<int> kFormulaColumns = {8, 9, 11, 12, 13};

// The list as a script writes it; the class column (J) holds its heading alone.
Workbook ScriptList(int n) {
    Workbook book;
    Sheet& list = book.AddSheet(kListSheet);
    Sheet& last = book.AddSheet("上学期");
    last.Header(1, {"姓名", "原班", "学号", "名次"});
    for (int i = 0; i < n; ++i) {
        const Student s = school_students::At(school_students::RosterPlace(i, n));
        last.StartRow(i + 2);
        last.Text(1, s.name);
        last.Text(2, s.oldClass);
        last.Number(3, std::stod(s.number));
        last.Number(4, 1 + (i * 17) % n);
        last.EndRow();
    }
    const std::string end = std::to_string(n + 1);
    list.Header(1, {"学号", "姓名", "性别", "原班", "语文", "数学", "英语", "总分", "上学期名次",
                    platform::CodePageToUtf8(TranslateText(textstore::kResultColumnKey)), "新班", "新班名次",
                    "新班人数"});
    for (int i = 0; i < n; ++i) {
        const Student s = school_students::At(i);
        const std::string r = std::to_string(i + 2);
        school_class_row::StartClassRow(list, i + 2, s);
        list.ArrayFormula(9, "INDEX(上学期!$D$2:$D$" + end + ",MATCH(1,(上学期!$A$2:$A$" + end + "=B" + r +
                                 ")*(上学期!$B$2:$B$" + end + "=D" + r + "),0))");
        list.Formula(11, "J" + r + "&\"班\"");
        list.Formula(12, "COUNTIFS($J$2:$J$" + end + ",J" + r + ",$H$2:$H$" + end + ",\">\"&H" + r + ")+1");
        list.Formula(13, "COUNTIF($J$2:$J$" + end + ",J" + r + ")");
        list.EndRow();
    }
    return book;
}

// The cost of a read or a save, and what the saved list shows of its formula columns.
struct Figures : bench_child::WorkCost {
    school_read::Computed computed;
};

void BM_SaveClassColumnOfLibreOfficeList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string name = "class_column_save_" + std::to_string(n);
    list_bench::ProgramFolder program("veldris_class_column_list");
    const std::string script = program.folder + "/script.xlsx";
    const std::string list = program.folder + "/" + name + ".xlsx";
    const std::string target = program.folder + "/saved.xlsx";
    ScriptList(n).Write(script);
    const std::string convert = "/usr/bin/python3 '" VELDRIS_TOOLS_DIR
                                "/bench/libreoffice_times.py' convert '" +
                                script + "' '" + list + "' >/dev/null 2>&1";
    if (std::system(convert.c_str()) != 0 || !std::filesystem::exists(list)) {
        state.SkipWithError("LibreOffice could not convert the list");
        return;
    }
    school_read::Keep(list, name + ".input.xlsx");
    if (!school_read::KeepFolder().empty()) {
        for (const char* kept : {".xlsx", ".ours.xlsx"})
            std::filesystem::remove(school_read::KeepFolder() + "/" + name + kept);
    }
    Figures read, saved;
    for (auto _ : state) {
        const bool readOk = bench_child::RunInChild(read, [&](Figures& f) {
            platform::ScopedMessageRecorder messages;
            school_read::ChooseSheet(kListSheet);
            return bench_child::MeasureWork(f, [&] { return ReadExcelList(list) == 0; });
        });
        const bool savedOk = bench_child::RunInChild(saved, [&](Figures& f) {
            platform::ScopedMessageRecorder messages;
            school_read::ChooseSheet(kListSheet);
            if (!list_bench::SavePlacedList(f, list, n, kClasses, target))
                return false;
            school_read::Keep(target, name + ".xlsx");
            school_read::Keep(target, name + ".ours.xlsx");
            if (ReadExcelList(target) != 0)
                return false;
            f.computed = school_read::CountComputed(kFormulaColumns);
            return true;
        });
        if (!readOk || !savedOk) {
            state.SkipWithError("the list could not be read or saved");
            return;
        }
        state.SetIterationTime(read.seconds + saved.seconds);
    }
    state.counters["read_s"] = read.seconds;
    state.counters["read_MB"] = read.peakMegabytes;
    state.counters["save_s"] = saved.seconds;
    state.counters["save_cpu_s"] = saved.processorSeconds;
    state.counters["save_MB"] = saved.peakMegabytes;
    state.counters["save_to_read_time"] = saved.seconds / read.seconds;
    state.counters["save_to_read_memory"] = saved.peakMegabytes / read.peakMegabytes;
    state.counters["rows"] = saved.computed.rows;
    state.counters["rows_computed"] = saved.computed.rowsComputed;
    state.counters["computed_share"] =
        saved.computed.formulas > 0 ? static_cast<double>(saved.computed.computed) / saved.computed.formulas
                                    : 0;
}
BENCHMARK(BM_SaveClassColumnOfLibreOfficeList)->Arg(1200)->Arg(2400)->Apply(list_bench::OnceByChildTime);

} // namespace
