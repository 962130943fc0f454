// Save As of a 300-student list ranked by a whole-column formula (=SUMPRODUCT((C:C>C2)*1)+1), results
// stored and no calculation asked, as the program saves it: open, write the class column, save the copy.
// No changed cell reaches a rank, so the save neither computes nor compares one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/zip/zip_package.h"
#include "spreadsheet_test_support.h"
#include "student_list.h"

namespace {

constexpr int kStudents = 300;
constexpr int kClassColumn = 5; // E: the name, the sex, the score and the rank come first

int Score(int row) {
    return (row * 37) % 101;
}

// The worksheet: names, sexes, scores and each rank with the result the spreadsheet program stores.
std::string SheetXml() {
    std::string xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c>"
                      "<c r=\"B1\" t=\"inlineStr\"><is><t>性别</t></is></c>"
                      "<c r=\"C1\" t=\"inlineStr\"><is><t>总分</t></is></c>"
                      "<c r=\"D1\" t=\"inlineStr\"><is><t>名次</t></is></c></row>";
    for (int row = 2; row <= kStudents + 1; ++row) {
        int rank = 1;
        for (int other = 2; other <= kStudents + 1; ++other) {
            rank += Score(other) > Score(row) ? 1 : 0;
        }
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>学生" + r + "</t></is></c>" +
               "<c r=\"B" + r + "\" t=\"inlineStr\"><is><t>" + (row % 2 ? "男" : "女") + "</t></is></c>" +
               "<c r=\"C" + r + "\"><v>" + std::to_string(Score(row)) + "</v></c><c r=\"D" + r +
               "\"><f>SUMPRODUCT((C:C&gt;C" + r + ")*1)+1</f><v>" + std::to_string(rank) + "</v></c></row>";
    }
    return xml + "</sheetData></worksheet>";
}

// The stored result of each rank, in the order of the rows.
std::string Ranks(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const sheet::ZipReader zip(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::string xml = zip.Read(zip.Find("xl/worksheets/sheet1.xml"));
    std::string ranks;
    for (int row = 2; row <= kStudents + 1; ++row) {
        const std::size_t cell = xml.find("<c r=\"D" + std::to_string(row) + "\"");
        const std::size_t v = xml.find("<v>", cell);
        ranks += cell == std::string::npos ? "?" : xml.substr(v, xml.find("</v>", v) - v) + " ";
    }
    return ranks;
}

void SaveRankListXlsx(benchmark::State& state) {
    static bench_list::ScratchFile list{"/tmp/veldris_bench_rank_" + std::to_string(getpid()) + ".xlsx"};
    static bench_list::ScratchFile copy{"/tmp/veldris_bench_rank_copy_" + std::to_string(getpid()) + ".xlsx"};
    const std::string xml = SheetXml();
    sheet_test::WriteSheetsPackage(list.path, 1, [&xml](int) -> const std::string& { return xml; });
    for (auto _ : state) {
        const auto doc = sheet::OpenXlsxDocument(list.path);
        doc->SetCellText(0, 1, kClassColumn, "班级");
        for (int row = 2; row <= kStudents + 1; ++row) {
            doc->SetCellNumber(0, row, kClassColumn, row % 10 + 1);
        }
        doc->SaveTo(copy.path);
    }
    if (Ranks(copy.path) != Ranks(list.path)) {
        state.SkipWithError("the copy does not hold the ranks as they were stored");
    }
    state.SetItemsProcessed(state.iterations() * kStudents);
}
BENCHMARK(SaveRankListXlsx)->Unit(benchmark::kMillisecond);

} // namespace
