// Reading lists whose formulas cost what they read, not what they could make, through the automation
// objects as the readers do, each read in a child process of its own (time, and the peak memory above what
// the process held before):
// - ReadDoubledText: a column that doubles a 32,000-character text row by row (D2 =REPT("x",32000), D3
//   =D2&D2, ... down to D21), which no cell may hold beyond the first: .xlsx written here (/xls:0) and the
//   .xls xlwt wrote (/xls:1, tests/fixtures/spreadsheet/doubled_text.xls), no results stored;
// - ReadWildcardCountIfList: 3,000 names of 61 (/61) or 251 (/251) characters, each row counting the names
//   that match "*a*a*a*a*a*a*a*a*a*a*b" over the whole column;
// - ReadRowNumberRankList: 3,000 students ranked by SUMPRODUCT((C:C>C2)*(ROW(C:C)>1))+1 over the whole
//   column, which the row numbers of a million rows would cost were they made;
// - ReadDenseRankList: 3,000 students given the dense rank of school sheets,
//   SUMPRODUCT(($B$2:$B$3001>B2)/COUNTIF($B$2:$B$3001,$B$2:$B$3001))+1, which counts every score against
//   every other in each row were the criteria counted one by one.
// The lists without stored results are computed while they are read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "automation_read.h"
#include "child_figures.h"
#include "sheet_cells.h"
#include "spreadsheet_test_support.h"
#include "student_list.h"

namespace {

using bench_cells::Formula;
using bench_cells::Text;

std::string Number(const std::string& ref, double value) {
    return "<c r=\"" + ref + "\"><v>" + std::to_string(value) + "</v></c>";
}

const std::string kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData>";
const std::string kSheetTail = "</sheetData></worksheet>";

// Writes a one-sheet .xlsx of rows made by row(r) for r = 2 .. rows + 1 below the heading.
template <class Row>
void WriteList(const std::string& path, const std::vector<std::string>& headings, int rows, Row row) {
    std::string xml = kSheetHead + "<row r=\"1\">";
    for (std::size_t c = 0; c < headings.size(); ++c) {
        xml += Text(std::string(1, static_cast<char>('A' + c)) + "1", headings[c]);
    }
    xml += "</row>";
    for (int r = 2; r <= rows + 1; ++r) {
        xml += "<row r=\"" + std::to_string(r) + "\">" + row(std::to_string(r), r) + "</row>";
    }
    xml += kSheetTail;
    sheet_test::WriteSheetsPackage(path, 1, [&](int) -> const std::string& { return xml; });
}

struct Figures {
    double seconds = 0;
    long long peak = 0;
    int checked = 0; // 1 when the values read are the ones expected
};

// Reads the list through the automation objects in a child process; check(row, column, value) sees every
// cell and says whether the read gave what it should. False when the child failed.
template <class Check> bool ReadInChild(const std::string& path, Figures& figures, Check check) {
    return bench_child::RunInChild(figures, [&](Figures& f) {
        const long long base = bench_child::StartMeasuring();
        const auto start = std::chrono::steady_clock::now();
        bool right = true;
        bench_list::ReadThroughAutomation(path, [&](long row, long column, const VARIANT& value) {
            right = check(row, column, value) && right;
        });
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.peak = bench_child::StatusBytes("VmHWM:") - base;
        f.checked = right ? 1 : 0;
        return true;
    });
}

template <class Check> void Measure(benchmark::State& state, const std::string& path, Check check) {
    Figures f;
    for (auto _ : state) {
        if (!ReadInChild(path, f, check)) {
            state.SkipWithError("the list could not be read");
            return;
        }
        if (f.checked == 0) {
            state.SkipWithError("a value read is not the one its formula gives");
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["peak_MB"] = static_cast<double>(f.peak) / (1 << 20);
}

constexpr int kDoubledRows = 20;

void ReadDoubledText(benchmark::State& state) {
    bench_list::ScratchFile file;
    std::string path = sheet_test::Fixture("doubled_text.xls");
    if (state.range(0) == 0) {
        file.path = "/tmp/veldris_bench_doubled_" + std::to_string(getpid()) + ".xlsx";
        path = file.path;
        WriteList(path, {"姓名", "性别", "总分", "备注"}, kDoubledRows, [](const std::string& r, int row) {
            return Text("A" + r, "学生" + r) + Text("B" + r, row % 2 ? "女" : "男") +
                   Number("C" + r, 500 + row) +
                   Formula("D" + r, row == 2
                                        ? "REPT(\"x\",32000)"
                                        : "D" + std::to_string(row - 1) + "&D" + std::to_string(row - 1));
        });
    }
    // The first text holds 32,000 characters; every one after it is #VALUE! (an error VARIANT).
    Measure(state, path, [](long row, long column, const VARIANT& value) {
        if (column != 4 || row < 2) {
            return true;
        }
        return row == 2 ? value.vt == VT_BSTR : value.vt == VT_ERROR;
    });
}
BENCHMARK(ReadDoubledText)
    ->ArgName("xls")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

constexpr int kNameRows = 3000;

// A name of `length` characters: a's with an x every seventh, ending in b on even rows and in a on odd
// ones; every name ending in b holds ten a's or more before it.
std::string Name(int row, int length) {
    std::string name;
    for (int i = 0; i + 1 < length; ++i) {
        name += (i + row) % 7 == 0 ? 'x' : 'a';
    }
    return name + (row % 2 == 0 ? 'b' : 'a');
}

void ReadWildcardCountIfList(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    bench_list::ScratchFile file{"/tmp/veldris_bench_wildcard_" + std::to_string(getpid()) + ".xlsx"};
    WriteList(file.path, {"姓名", "同类"}, kNameRows, [length](const std::string& r, int row) {
        return Text("A" + r, Name(row, length)) + Formula("B" + r, "COUNTIF(A:A,\"*a*a*a*a*a*a*a*a*a*a*b\")");
    });
    const double matches = kNameRows / 2; // the names of even rows from 2 to 3,001
    Measure(state, file.path, [matches](long row, long column, const VARIANT& value) {
        return column != 2 || row < 2 || (value.vt == VT_R8 && value.dblVal == matches);
    });
}
BENCHMARK(ReadWildcardCountIfList)
    ->Arg(61)
    ->Arg(251)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

constexpr int kRankedStudents = 3000;

int Score(int row) {
    return (row * 37) % 500; // 500 different scores, each of six students
}

void ReadRowNumberRankList(benchmark::State& state) {
    bench_list::ScratchFile file{"/tmp/veldris_bench_row_rank_" + std::to_string(getpid()) + ".xlsx"};
    WriteList(file.path, {"姓名", "分数", "名次"}, kRankedStudents, [](const std::string& r, int row) {
        return Text("A" + r, "学生" + r) + Number("B" + r, Score(row)) +
               Formula("C" + r, "SUMPRODUCT((B:B>B" + r + ")*(ROW(B:B)>1))+1");
    });
    // A rank is one more than the scores above it (the heading, in row 1, is left out by ROW(B:B)>1).
    std::vector<int> above(500, 0);
    for (int row = 2; row <= kRankedStudents + 1; ++row) {
        for (int s = 0; s < Score(row); ++s) {
            ++above[static_cast<std::size_t>(s)];
        }
    }
    Measure(state, file.path, [&above](long row, long column, const VARIANT& value) {
        return column != 3 || row < 2 ||
               (value.vt == VT_R8 &&
                value.dblVal == above[static_cast<std::size_t>(Score(static_cast<int>(row)))] + 1);
    });
}
BENCHMARK(ReadRowNumberRankList)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void ReadDenseRankList(benchmark::State& state) {
    bench_list::ScratchFile file{"/tmp/veldris_bench_dense_rank_" + std::to_string(getpid()) + ".xlsx"};
    const std::string range = "$B$2:$B$" + std::to_string(kRankedStudents + 1);
    WriteList(file.path, {"姓名", "分数", "名次"}, kRankedStudents, [&range](const std::string& r, int row) {
        return Text("A" + r, "学生" + r) + Number("B" + r, Score(row)) +
               Formula("C" + r,
                       "SUMPRODUCT((" + range + ">B" + r + ")/COUNTIF(" + range + "," + range + "))+1");
    });
    // The scores are 0 .. 499, each of six students: a dense rank is one more than the scores above.
    Measure(state, file.path, [](long row, long column, const VARIANT& value) {
        return column != 3 || row < 2 ||
               (value.vt == VT_R8 && std::fabs(value.dblVal - (500 - Score(static_cast<int>(row)))) < 1e-9);
    });
}
BENCHMARK(ReadDenseRankList)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
