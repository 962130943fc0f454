// Reading lists whose formulas are computed while they are read, through the automation objects as the
// readers do:
// - ReadFormulaList: a 20,000-row student list whose total column is a formula (=SUM(C2:G2)), once with
//   the results stored in the file (/stored:1), once without any, as scripts write them, so that every
//   total is computed while it is read (/stored:0);
// - ReadWholeColumnRankList: 3,000 students ranked over the whole score column, as XlsxWriter writes the
//   list (every result 0, calculation on load asked for): SUMPRODUCT((C:C>C2)*1)+1 (/countif:0) or
//   COUNTIF(C:C,">"&C2)+1 (/countif:1).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "automation_read.h"
#include "spreadsheet/zip/zip_package.h"
#include "student_list.h"

namespace {

constexpr int kRows = 20000;
constexpr int kScores = 5; // columns C to G; H holds the total

std::string InlineText(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// The worksheet: a header, then names, sexes, five scores and the total formula, with or without its
// stored result.
std::string SheetXml(bool storedResults) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData><row r=\"1\">";
    const char* headers[] = {"姓名", "性别", "语文", "数学", "英语", "物理", "化学", "总分"};
    for (int column = 1; column <= kScores + 3; ++column) {
        xml += InlineText(std::string(1, static_cast<char>('A' + column - 1)) + "1", headers[column - 1]);
    }
    xml += "</row>";
    for (int row = 2; row <= kRows + 1; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\">" + InlineText("A" + r, "学生" + r) +
               InlineText("B" + r, row % 2 ? "男" : "女");
        int total = 0;
        for (int k = 0; k < kScores; ++k) {
            const int score = (row * 7 + k * 13) % 100;
            total += score;
            xml += "<c r=\"" + std::string(1, static_cast<char>('C' + k)) + r + "\"><v>" +
                   std::to_string(score) + "</v></c>";
        }
        xml += "<c r=\"H" + r + "\"><f>SUM(C" + r + ":G" + r + ")</f>";
        xml += storedResults ? "<v>" + std::to_string(total) + "</v></c>" : "</c>";
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

// Writes a one-sheet workbook (sheet 名单) whose workbook part holds calcPr.
void WriteWorkbook(const std::string& path, const std::string& sheetXml, const std::string& calcPr) {
    const std::string main = "http://schemas.openxmlformats.org/";
    sheet::ZipWriter zip(path);
    zip.Add("[Content_Types].xml",
            "<Types xmlns=\"" + main +
                "package/2006/content-types\"><Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
                "PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "</Types>",
            0);
    zip.Add("_rels/.rels",
            "<Relationships xmlns=\"" + main +
                "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + main +
                "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                "</Relationships>",
            0);
    zip.Add("xl/workbook.xml",
            "<workbook xmlns=\"" + main + "spreadsheetml/2006/main\" xmlns:r=\"" + main +
                "officeDocument/2006/relationships\"><sheets><sheet name=\"名单\" sheetId=\"1\" "
                "r:id=\"rId1\"/></sheets>" +
                calcPr + "</workbook>",
            0);
    zip.Add("xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"" + main +
                "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + main +
                "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "</Relationships>",
            0);
    zip.Add("xl/worksheets/sheet1.xml", sheetXml, 0);
    zip.Close();
}

const std::string& MakeList(bool storedResults) {
    static bench_list::ScratchFile files[2];
    bench_list::ScratchFile& file = files[storedResults ? 1 : 0];
    if (!file.path.empty()) {
        return file.path;
    }
    file.path = "/tmp/veldris_bench_formulas_" + std::to_string(getpid()) + (storedResults ? "_stored" : "") +
                ".xlsx";
    WriteWorkbook(file.path, SheetXml(storedResults), "");
    return file.path;
}

void ReadFormulaList(benchmark::State& state) {
    const bool storedResults = state.range(0) != 0;
    const std::string& path = MakeList(storedResults);
    double totals = 0;
    for (auto _ : state) {
        totals = 0;
        bench_list::ReadThroughAutomation(path, [&totals](long, long column, const VARIANT& value) {
            if (column == kScores + 3 && value.vt == VT_R8) {
                totals += value.dblVal;
            }
        });
    }
    // Both lists give the same totals: each row's five scores summed.
    double expected = 0;
    for (int row = 2; row <= kRows + 1; ++row) {
        for (int k = 0; k < kScores; ++k) {
            expected += (row * 7 + k * 13) % 100;
        }
    }
    if (totals != expected) {
        state.SkipWithError("the totals read are not the sums of the scores");
    }
    state.SetItemsProcessed(state.iterations() * (kRows + 1) * (kScores + 3));
}
BENCHMARK(ReadFormulaList)->ArgName("stored")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

constexpr int kRankedStudents = 3000;

int RankScore(int row) {
    return (row * 37) % 500; // 500 different scores, each of six students
}

// The rank list as XlsxWriter writes it: shared formulas are not used, each rank formula stores 0, and
// the workbook asks to be calculated on load.
std::string RankSheetXml(bool countIf) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<dimension ref=\"A1:D" +
                      std::to_string(kRankedStudents + 1) + "\"/><sheetData><row r=\"1\">" +
                      InlineText("A1", "姓名") + InlineText("B1", "性别") + InlineText("C1", "分数") +
                      InlineText("D1", "名次") + "</row>";
    for (int row = 2; row <= kRankedStudents + 1; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\">" + InlineText("A" + r, "学生" + r) +
               InlineText("B" + r, row % 2 ? "男" : "女") + "<c r=\"C" + r + "\"><v>" +
               std::to_string(RankScore(row)) + "</v></c><c r=\"D" + r + "\"><f>" +
               (countIf ? "COUNTIF(C:C,&quot;&gt;&quot;&amp;C" + r + ")+1"
                        : "SUMPRODUCT((C:C&gt;C" + r + ")*1)+1") +
               "</f><v>0</v></c></row>";
    }
    return xml + "</sheetData></worksheet>";
}

const std::string& MakeRankList(bool countIf) {
    static bench_list::ScratchFile files[2];
    bench_list::ScratchFile& file = files[countIf ? 1 : 0];
    if (file.path.empty()) {
        file.path =
            "/tmp/veldris_bench_ranks_" + std::to_string(getpid()) + (countIf ? "_countif" : "") + ".xlsx";
        WriteWorkbook(file.path, RankSheetXml(countIf), "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>");
    }
    return file.path;
}

void ReadWholeColumnRankList(benchmark::State& state) {
    const bool countIf = state.range(0) != 0;
    const std::string& path = MakeRankList(countIf);
    std::vector<double> ranks;
    for (auto _ : state) {
        ranks.assign(kRankedStudents + 2, 0);
        bench_list::ReadThroughAutomation(path, [&ranks](long row, long column, const VARIANT& value) {
            if (column == 4 && value.vt == VT_R8) {
                ranks[static_cast<std::size_t>(row)] = value.dblVal;
            }
        });
    }
    // A rank is one more than the scores above; SUMPRODUCT also counts the heading, a text, as above
    // every number, as the spreadsheet program does.
    for (int row = 2; row <= kRankedStudents + 1; ++row) {
        int above = countIf ? 0 : 1;
        for (int other = 2; other <= kRankedStudents + 1; ++other) {
            above += RankScore(other) > RankScore(row) ? 1 : 0;
        }
        if (ranks[static_cast<std::size_t>(row)] != above + 1) {
            state.SkipWithError("a rank read is not the one the scores give");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRankedStudents);
}
BENCHMARK(ReadWholeColumnRankList)->ArgName("countif")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
