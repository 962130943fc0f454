// The largest ordinary grade sheet a school keeps, written as a script writes it (texts in shared strings,
// formulas without a result, calculation on load asked), read by ReadExcelList and saved through
// SaveResultAs with the class column written, the read and the save each in a child process of its own.
// Per row: 总分 =SUM, 平均分 =ROUND(AVERAGE,1), 名次 =RANK, 班级名次 by COUNTIFS within the old class,
// 性别名次 by SUMPRODUCT among the same sex, 等级 by nested IF, 班主任 by VLOOKUP and 教室 by INDEX/MATCH
// into the sheet 班级, 生日 =TEXT(birth date,"m月d日"), 班级平均 by AVERAGEIFS; under the list a statistics
// row of ROUND(AVERAGE), MEDIAN, LARGE, MAX, MIN, COUNTIF, SUMIF, SUMIFS, COUNTIFS, AVERAGEIFS and the
// SUMPRODUCT of two columns. The save's child reads the list first, unmeasured, places the students, and
// after the save reads the saved copy again, unmeasured, to count what it shows. Counters: read_s, read_MB,
// refused, rows (the statistics row among them), read_formulas, read_rows_computed, read_computed_share,
// students, save_s, save_cpu_s, save_MB, saved_refused, saved_formulas, saved_rows_computed,
// saved_computed_share. With VELDRIS_BENCH_KEEP_DIR set, the list is kept there as <name>.xlsx with the
// read's results as <name>.ours.xlsx, and in its subfolder saved/ as <name>.xlsx with the saved copy as
// <name>.ours.xlsx.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_figures.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "exchange/save_result_as.h"
#include "foundation/text_store/exchange.h"
#include "foundation/translation.h"
#include "list_bench_support.h"
#include "placed_students.h"
#include "placement/placement_model.h"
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

constexpr int kOldClasses = 12;
constexpr int kClasses = 12;
constexpr const char* kListSheet = "名单";
// 总分 .. 班级平均 (H to R, less the birth date in O).
const std::vector<int> kFormulaColumns = {8, 9, 10, 11, 12, 13, 14, 16, 17, 18};

Workbook GradeSheet(int n) {
    Workbook book;
    Sheet& list = book.AddSheet(kListSheet);
    Sheet& classes = book.AddSheet("班级");
    classes.Header(1, {"原班", "班主任", "教室"});
    static const char* const teachers[] = {"王老师", "李老师", "张老师", "刘老师", "陈老师", "杨老师",
                                           "黄老师", "赵老师", "吴老师", "周老师", "徐老师", "孙老师"};
    for (int c = 0; c < kOldClasses; ++c) {
        classes.StartRow(c + 2);
        classes.Text(1, std::to_string(c + 1) + "班");
        classes.Text(2, teachers[c]);
        classes.Number(3, 301 + c);
        classes.EndRow();
    }
    const std::string last = std::to_string(n + 1);
    const auto column = [&](const char* letter) {
        return std::string("$") + letter + "$2:$" + letter + "$" + last;
    };
    list.Header(1, {"学号", "姓名", "性别", "原班", "语文", "数学", "英语", "总分", "平均分", "名次",
                    "班级名次", "性别名次", "等级", "班主任", "出生日期", "生日", "教室", "班级平均",
                    platform::CodePageToUtf8(TranslateText(textstore::kResultColumnKey))});
    for (int i = 0; i < n; ++i) {
        const Student s = school_students::At(i);
        const std::string r = std::to_string(i + 2);
        school_class_row::StartClassRow(list, i + 2, s);
        list.Formula(9, "ROUND(AVERAGE(E" + r + ":G" + r + "),1)");
        list.Formula(10, "RANK(H" + r + "," + column("H") + ")");
        list.Formula(11, "COUNTIFS(" + column("D") + ",D" + r + "," + column("H") + ",\">\"&H" + r + ")+1");
        list.Formula(12, "SUMPRODUCT((" + column("C") + "=C" + r + ")*(" + column("H") + ">H" + r + "))+1");
        list.Formula(13, "IF(I" + r + ">=85,\"优秀\",IF(I" + r + ">=75,\"良好\",IF(I" + r +
                             ">=60,\"及格\",\"不及格\")))");
        list.Formula(14, "VLOOKUP(D" + r + ",班级!$A$2:$C$13,2,FALSE)");
        list.Number(15, 38718 + (i * 37) % 1096); // a birth date in 2006 to 2008
        list.Formula(16, "TEXT(O" + r + ",\"m月d日\")");
        list.Formula(17, "INDEX(班级!$C$2:$C$13,MATCH(D" + r + ",班级!$A$2:$A$13,0))");
        list.Formula(18, "ROUND(AVERAGEIFS(" + column("H") + "," + column("D") + ",D" + r + "),1)");
        list.EndRow();
    }
    // The statistics row under the list.
    list.StartRow(n + 2);
    list.Text(1, "统计");
    for (const char* letter : {"E", "F", "G"})
        list.Formula(5 + (letter[0] - 'E'), "ROUND(AVERAGE(" + column(letter) + "),1)");
    list.Formula(8, "MEDIAN(" + column("H") + ")");
    list.Formula(9, "LARGE(" + column("H") + ",10)");
    list.Formula(10, "MAX(" + column("H") + ")");
    list.Formula(11, "MIN(" + column("H") + ")");
    list.Formula(12, "COUNTIF(" + column("M") + ",\"优秀\")");
    list.Formula(13, "SUMIF(" + column("C") + ",\"男\"," + column("H") + ")");
    list.Formula(14, "SUMIFS(" + column("H") + "," + column("C") + ",\"女\"," + column("D") + ",\"1班\")");
    list.Formula(16, "COUNTIFS(" + column("C") + ",\"男\"," + column("H") + ",\">=\"&H" +
                         std::to_string(n + 2) + ")");
    list.Formula(17, "ROUND(AVERAGEIFS(" + column("H") + "," + column("C") + ",\"女\"),2)");
    list.Formula(18,
                 "ROUND(SUMPRODUCT(" + column("E") + "," + column("F") + ")/" + std::to_string(n) + ",2)");
    list.EndRow();
    return book;
}

struct SaveFigures : bench_child::WorkCost {
    int students = 0;
    school_read::Computed computed;
    int refused = 0;
};

void BM_SaveGradeSheet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string name = "grade_sheet_" + std::to_string(n);
    list_bench::ProgramFolder program("veldris_grade_sheet");
    const std::string path = program.folder + "/" + name + ".xlsx";
    const std::string target = program.folder + "/saved.xlsx";
    GradeSheet(n).Write(path);
    school_read::Keep(path, name + ".xlsx");
    const std::string keep = school_read::KeepFolder();
    if (!keep.empty()) {
        std::filesystem::create_directories(keep + "/saved");
        std::filesystem::copy_file(path, keep + "/saved/" + name + ".xlsx",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(keep + "/saved/" + name + ".ours.xlsx");
    }
    school_read::Figures read;
    SaveFigures saved;
    for (auto _ : state) {
        if (!school_read::ReadInChild(path, kListSheet, kFormulaColumns, name, read)) {
            state.SkipWithError("the list was neither read nor refused with a message");
            return;
        }
        const bool savedOk = bench_child::RunInChild(saved, [&](SaveFigures& f) {
            platform::ScopedMessageRecorder messages;
            school_read::ChooseSheet(kListSheet);
            if (ReadExcelList(path) != 0) {
                std::fprintf(stderr, "read before the save: %s\n",
                             platform::CodePageToUtf8(messages.LastText()).c_str());
                return false;
            }
            f.students = thePlacementModel.m_nStudentCount;
            test_placement::PlaceEveryStudent(kClasses);
            GetExchangeUi().saveFileDialog = [&](void*, const std::string&, const std::string&,
                                                 const std::string&) { return target; };
            std::filesystem::remove(target);
            if (!bench_child::MeasureWork(f, [] { return SaveResultAs(nullptr) == 0; }) ||
                !std::filesystem::exists(target)) {
                std::fprintf(stderr, "save: %s\n", platform::CodePageToUtf8(messages.LastText()).c_str());
                return false;
            }
            if (!keep.empty())
                std::filesystem::copy_file(target, keep + "/saved/" + name + ".ours.xlsx",
                                           std::filesystem::copy_options::overwrite_existing);
            if (ReadExcelList(target) != 0) {
                f.refused = 1;
                std::fprintf(stderr, "read of the saved copy: %s\n",
                             platform::CodePageToUtf8(messages.LastText()).c_str());
                return true;
            }
            f.computed = school_read::CountComputed(kFormulaColumns);
            return true;
        });
        if (!savedOk) {
            state.SkipWithError("the list could not be saved");
            return;
        }
        state.SetIterationTime(read.seconds + saved.seconds);
    }
    state.counters["read_s"] = read.seconds;
    state.counters["read_MB"] = static_cast<double>(read.peak) / (1024.0 * 1024.0);
    state.counters["refused"] = read.refused;
    state.counters["rows"] = read.computed.rows;
    state.counters["read_formulas"] = read.computed.formulas;
    state.counters["read_rows_computed"] = read.computed.rowsComputed;
    state.counters["read_computed_share"] =
        read.computed.formulas > 0 ? static_cast<double>(read.computed.computed) / read.computed.formulas : 0;
    state.counters["students"] = saved.students;
    state.counters["save_s"] = saved.seconds;
    state.counters["save_cpu_s"] = saved.processorSeconds;
    state.counters["save_MB"] = saved.peakMegabytes;
    state.counters["saved_refused"] = saved.refused;
    state.counters["saved_formulas"] = saved.computed.formulas;
    state.counters["saved_rows_computed"] = saved.computed.rowsComputed;
    state.counters["saved_computed_share"] =
        saved.computed.formulas > 0 ? static_cast<double>(saved.computed.computed) / saved.computed.formulas
                                    : 0;
}
BENCHMARK(BM_SaveGradeSheet)->Arg(10000)->Apply(list_bench::OnceByChildTime);

} // namespace
