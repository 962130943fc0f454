// Workbook lists whose formulas cost what the whole list costs, not one formula: every row reads the whole
// list. Each is read by ReadExcelList, as the open dialog reads it, in a child process of its own; the
// workbooks ask to be calculated on load and hold no results, as XlsxWriter writes them:
// - BM_ReadArrayRankColumn: state.range(0) students ranked by one array formula over the rank column,
//   {=COUNTIF(C2:C10001,">"&C2:C10001)+1};
// - BM_ReadDenseRankList: state.range(0) students given the dense rank of school sheets,
//   SUMPRODUCT(($C$2:$C$20001>C2)/COUNTIF($C$2:$C$20001,$C$2:$C$20001))+1;
// - BM_ReadSumProductRankList: state.range(0) students ranked by SUMPRODUCT(($C$2:$C$10001>C2)*1)+1, a
//   rank that no index serves;
// - BM_ReadFourRanksList: state.range(0) students ranked four ways in columns E to H: RANK,
//   SUMPRODUCT(($C$2:$C$N>C2)*1)+1, COUNTIFS within the old class of column D, and
//   SUMPRODUCT(($B$2:$B$N=B2)*($C$2:$C$N>C2))+1 among the same sex (computed counts all four columns);
// - BM_ReadStatisticsRows: state.range(0) rows of LARGE(C:C,ROW()-1)+MEDIAN(C:C);
// - BM_ReadLargeSumProducts: state.range(0) rows each holding a SUMPRODUCT of 1,996,400 items (the row
//   numbers 1 to 1,400 times the column numbers of A to BCV, the row's own columns), just under what one
//   formula may hold;
// - BM_ReadLookupList: state.range(0) students looked up by their number in a roster of ten columns on
//   the second sheet: the name by VLOOKUP(A2,S2!$A$2:$J$5001,2,FALSE), the sex by INDEX/MATCH over whole
//   columns, the total by SUM(VLOOKUP(A2,..,{4,5,6},FALSE));
// - BM_ReadRunningCountList: state.range(0) students whose score is counted among those above it,
//   COUNTIF($C$2:C2,C2) (a range that grows a row each row).
// Counters: computed (the formulas of the column that the read computed; the others show their own text),
// refused (1 when the read stopped with a message), read_MB (the read's peak above what the process held
// before). With VELDRIS_BENCH_KEEP_DIR set, each workbook is also copied there (to time another program's
// calculation of the same file).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_figures.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "list_bench_support.h"
#include "placement/placement_model.h"
#include "platform/message_recorder.h"
#include "sheet_cells.h"
#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet_test_support.h"

namespace {

using bench_cells::Escaped;
using bench_cells::Text;

const std::string kCalculateOnLoad = "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>";

double Score(int row) {
    return (row * 37) % 500; // 500 different scores
}

// A list of `students` rows below the heading 姓名 性别 总分 and `heading`: a name, a sex, a score and what
// extra(r, row) writes in column D.
std::string ListXml(int students, const std::string& heading,
                    const std::function<std::string(const std::string&, int)>& extra) {
    std::string xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData><row r=\"1\">" +
                      Text("A1", "姓名") + Text("B1", "性别") + Text("C1", "总分") + Text("D1", heading) +
                      "</row>";
    for (int row = 2; row <= students + 1; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\">" + Text("A" + r, "学生" + r) + Text("B" + r, row % 2 ? "男" : "女") +
               "<c r=\"C" + r + "\"><v>" + std::to_string(static_cast<int>(Score(row))) + "</v></c>" +
               extra(r, row) + "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

// The formula of a row's column D.
std::string Formula(const std::string& r, const std::string& formula) {
    return bench_cells::Formula("D" + r, formula);
}

// The list column of the formulas (column D: data column 3, after the row number and the exclusion mark).
constexpr int kFormulaColumn = 3 + 2;

struct Figures {
    double seconds = 0;
    long long peak = 0;
    int students = 0;
    int computed = 0;
    int refused = 0;
};

// Reads the list (written by xml) in a child process; computed counts the formula column's cells that hold
// a value, not their formula's text.
// The list is the first sheet (S1); the others (S2, ...) are what its formulas read.
void Measure(benchmark::State& state, const std::string& name, const std::vector<std::string>& sheets,
             const std::vector<int>& columns = {kFormulaColumn}) {
    list_bench::ProgramFolder program("veldris_calculation_cost");
    const std::string path = program.folder + "/" + name + ".xlsx";
    sheet_test::WriteSheetsPackage(
        path, static_cast<int>(sheets.size()),
        [&](int sheet) -> const std::string& { return sheets[static_cast<std::size_t>(sheet - 1)]; }, {},
        kCalculateOnLoad);
    if (const char* keep = std::getenv("VELDRIS_BENCH_KEEP_DIR")) {
        std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".xlsx",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    Figures f;
    for (auto _ : state) {
        const bool read = bench_child::RunInChild(f, [&](Figures& figures) {
            platform::ScopedMessageRecorder messages;
            GetExchangeUi().chooseSheet = [](const CTextList&) { return 0; }; // the list is the first sheet
            const list_bench::TimedRead timed = list_bench::ReadListTimed(path);
            figures.seconds = timed.seconds;
            figures.peak = timed.peak;
            figures.refused = timed.result != 0 && messages.Count() > 0 ? 1 : 0;
            if (timed.result != 0) {
                return figures.refused == 1;
            }
            const PlacementModel& m = thePlacementModel;
            figures.students = m.m_nStudentCount;
            for (int row = 0; row < m.GetListRowCount(); ++row) {
                for (const int column : columns) {
                    const std::string text = m.GetListCellText(row, column);
                    figures.computed += !text.empty() && text[0] != '=' ? 1 : 0;
                }
            }
            return true;
        });
        if (!read) {
            state.SkipWithError("the list was neither read nor refused with a message");
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["computed"] = f.computed;
    state.counters["refused"] = f.refused;
    state.counters["read_MB"] = static_cast<double>(f.peak) / (1 << 20);
}

void Measure(benchmark::State& state, const std::string& name, const std::string& xml,
             const std::vector<int>& columns = {kFormulaColumn}) {
    Measure(state, name, std::vector<std::string>{xml}, columns);
}

void BM_ReadArrayRankColumn(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    const std::string last = std::to_string(students + 1);
    const std::string range = "C2:C" + last;
    const std::string formula = "COUNTIF(" + range + ",\">\"&" + range + ")+1";
    Measure(state, "array_rank_" + std::to_string(students),
            ListXml(students, "名次", [&](const std::string&, int row) {
                return row == 2 ? "<c r=\"D2\"><f t=\"array\" ref=\"D2:D" + last + "\">" + Escaped(formula) +
                                      "</f></c>"
                                : std::string();
            }));
}
BENCHMARK(BM_ReadArrayRankColumn)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadDenseRankList(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    const std::string range = "$C$2:$C$" + std::to_string(students + 1);
    Measure(state, "dense_rank_" + std::to_string(students),
            ListXml(students, "名次", [&](const std::string& r, int) {
                return Formula(r, "SUMPRODUCT((" + range + ">C" + r + ")/COUNTIF(" + range + "," + range +
                                      "))+1");
            }));
}
BENCHMARK(BM_ReadDenseRankList)
    ->Arg(3000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadSumProductRankList(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    const std::string range = "$C$2:$C$" + std::to_string(students + 1);
    Measure(state, "sumproduct_rank_" + std::to_string(students),
            ListXml(students, "名次", [&](const std::string& r, int) {
                return Formula(r, "SUMPRODUCT((" + range + ">C" + r + ")*1)+1");
            }));
}
BENCHMARK(BM_ReadSumProductRankList)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadFourRanksList(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    const std::string last = std::to_string(students + 1);
    const std::string scores = "$C$2:$C$" + last;
    std::string xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData><row r=\"1\">" +
                      Text("A1", "姓名") + Text("B1", "性别") + Text("C1", "总分") + Text("D1", "原班") +
                      Text("E1", "名次") + Text("F1", "总名次") + Text("G1", "班名次") +
                      Text("H1", "性别名次") + "</row>";
    for (int row = 2; row <= students + 1; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\">" + Text("A" + r, "学生" + r) + Text("B" + r, row % 2 ? "男" : "女") +
               "<c r=\"C" + r + "\"><v>" + std::to_string(static_cast<int>(Score(row))) + "</v></c>" +
               "<c r=\"D" + r + "\"><v>" + std::to_string(row % 10 + 1) + "</v></c>" +
               bench_cells::Formula("E" + r, "RANK(C" + r + "," + scores + ")") +
               bench_cells::Formula("F" + r, "SUMPRODUCT((" + scores + ">C" + r + ")*1)+1") +
               bench_cells::Formula("G" + r, "COUNTIFS($D$2:$D$" + last + ",D" + r + "," + scores +
                                                 ",\">\"&C" + r + ")+1") +
               bench_cells::Formula("H" + r, "SUMPRODUCT(($B$2:$B$" + last + "=B" + r + ")*(" + scores +
                                                 ">C" + r + "))+1") +
               "</row>";
    }
    xml += "</sheetData></worksheet>";
    Measure(state, "four_ranks_" + std::to_string(students), xml,
            {kFormulaColumn + 1, kFormulaColumn + 2, kFormulaColumn + 3, kFormulaColumn + 4});
}
BENCHMARK(BM_ReadFourRanksList)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadStatisticsRows(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    Measure(state, "statistics_" + std::to_string(students),
            ListXml(students, "名次",
                    [](const std::string& r, int) { return Formula(r, "LARGE(C:C,ROW()-1)+MEDIAN(C:C)"); }));
}
BENCHMARK(BM_ReadStatisticsRows)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadLargeSumProducts(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    Measure(state, "sumproducts_" + std::to_string(students),
            ListXml(students, "备注", [](const std::string& r, int) {
                return Formula(r, "SUMPRODUCT(ROW($1:$1400)*COLUMN($A" + r + ":$BCV" + r + "))");
            }));
}
BENCHMARK(BM_ReadLargeSumProducts)->Arg(1400)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A roster of `students` on its own sheet: 学号 (1001, 1002, ... in another order than the list's), 姓名,
// 性别, three scores and four other columns.
std::string RosterXml(int students) {
    std::string xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData><row r=\"1\">" +
                      Text("A1", "学号") + Text("B1", "姓名") + Text("C1", "性别") + Text("D1", "语文") +
                      Text("E1", "数学") + Text("F1", "英语") + Text("G1", "班级") + Text("H1", "电话") +
                      Text("I1", "住址") + Text("J1", "备注") + "</row>";
    for (int row = 2; row <= students + 1; ++row) {
        const std::string r = std::to_string(row);
        const int number = 1001 + (row * 7919) % students;
        const auto numberCell = [&](const char* column, int value) {
            return "<c r=\"" + std::string(column) + r + "\"><v>" + std::to_string(value) + "</v></c>";
        };
        xml += "<row r=\"" + r + "\">" + numberCell("A", number) +
               Text("B" + r, "学生" + std::to_string(number)) + Text("C" + r, number % 2 ? "男" : "女") +
               numberCell("D", number % 100) + numberCell("E", (number * 3) % 100) +
               numberCell("F", (number * 7) % 100) + numberCell("G", number % 12 + 1) +
               Text("H" + r, "1380000" + std::to_string(number)) +
               Text("I" + r, "某路" + std::to_string(number % 300) + "号") + Text("J" + r, "无") + "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

void BM_ReadLookupList(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    const std::string table = "S2!$A$2:$J$" + std::to_string(students + 1);
    std::string xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData><row r=\"1\">" +
                      Text("A1", "学号") + Text("B1", "姓名") + Text("C1", "性别") + Text("D1", "总分") +
                      "</row>";
    for (int row = 2; row <= students + 1; ++row) {
        const std::string r = std::to_string(row);
        const std::string key = "A" + r;
        xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(1000 + row - 1) + "</v></c>" +
               bench_cells::Formula("B" + r, "VLOOKUP(" + key + "," + table + ",2,FALSE)") +
               bench_cells::Formula("C" + r, "INDEX(S2!$C:$C,MATCH(" + key + ",S2!$A:$A,0))") +
               Formula(r, "SUM(VLOOKUP(" + key + "," + table + ",{4,5,6},FALSE))") + "</row>";
    }
    xml += "</sheetData></worksheet>";
    Measure(state, "lookups_" + std::to_string(students), std::vector<std::string>{xml, RosterXml(students)});
}
BENCHMARK(BM_ReadLookupList)->Arg(5000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadRunningCountList(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    Measure(state, "running_count_" + std::to_string(students),
            ListXml(students, "重复", [](const std::string& r, int) {
                return Formula(r, "COUNTIF($C$2:C" + r + ",C" + r + ")");
            }));
}
BENCHMARK(BM_ReadRunningCountList)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
