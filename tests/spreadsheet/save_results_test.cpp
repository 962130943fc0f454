// What a save writes as the stored results of formulas once the program wrote its class column: the result
// of a formula that no changed cell reaches stays byte for byte as the file held it (neither computed nor
// compared), one that a changed cell reaches is computed again, and one the read had to compute is written
// as the read computed it. Both file formats, each a list whose totals tie as the spreadsheet program stores
// them (甲 65.6 + 31.8 + 64 and 乙 32.3 + 60.1 + 69, both 161.4 and both ranked 1), although added left to
// right 甲's total is 161.39999999999998.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/formula/calculation/formula_calculator.h"
#include "spreadsheet/zip/zip_package.h"
#include "spreadsheet_test_support.h"
#include "xls_stream_edit.h"

namespace {

using sheet::CellValue;
using sheet_test::TempFolder;

// A stored result the copy must hold: a number, or (nullopt) the value the read of the list gives.
struct ExpectedResult {
    const char* cell;
    std::optional<double> stored;
};

// The list of both formats: 成绩 with 姓名 in A, 语文 数学 英语 in C to E, F =SUM(Cn:En), G
// =RANK(Fn,$F$2:$F$3), H =In*10 (it reads the class column I the program writes) and J =Cn*2.
constexpr int kClassColumn = 9;
const char* const kResultCells[] = {"F2", "F3", "G2", "G3", "H2", "H3", "J2", "J3"};

// The results of a list whose stored results stand: F and G as stored, H computed with the classes 1 and 2,
// J as the read computed it (it has no result in the .xlsx, and is always calculated in the .xls). F3 holds
// 170, which its scores no longer give: no change reaches it, so it stays, neither computed nor compared.
const std::vector<ExpectedResult> kStoredList = {
    {"F2", 161.4}, {"F3", 170}, {"G2", 1}, {"G3", 1}, {"H2", 10}, {"H3", 20}, {"J2", 131.2}, {"J3", 64.6},
};
// The results of a list that says its results are out of date: each as the read computed it, but H, which
// the class column reaches.
const std::vector<ExpectedResult> kStaleList = {
    {"F2", {}}, {"F3", {}}, {"G2", {}}, {"G3", {}}, {"H2", 10}, {"H3", 20}, {"J2", {}}, {"J3", {}},
};

std::string NumberText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Reads the list, writes the class column, saves; returns what the read gave for each result cell.
std::map<std::string, double> SaveWithClasses(const std::string& path, const std::string& copy) {
    const auto doc = path.ends_with(".xls") ? sheet::OpenXlsDocument(path) : sheet::OpenXlsxDocument(path);
    std::map<std::string, double> read;
    for (const char* cell : kResultCells) {
        const std::optional<sheet::CellRef> at = sheet::ParseCellRef(cell);
        const CellValue value = doc->Cell(0, at->row, at->column);
        EXPECT_EQ(value.type, CellValue::Type::Number) << cell;
        read[cell] = value.number;
    }
    doc->SetCellText(0, 1, kClassColumn, "班级");
    doc->SetCellNumber(0, 2, kClassColumn, 1);
    doc->SetCellNumber(0, 3, kClassColumn, 2);
    doc->SaveTo(copy);
    return read;
}

// The .xlsx list as the spreadsheet program writes it (sys.argv[2] "stored": results stored, F3's out of
// date, no calculation asked; "stale": every result 0 and fullCalcOnLoad), or as this program writes its
// copy of the first ("copy": the same results, and calcId="0", so that every formula is computed when it is
// read). J has no result in any.
const char kMakeXlsxList[] = R"py(
import sys, re, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '成绩'
ws.append(['姓名', None, '语文', '数学', '英语', '总分', '名次', '十倍', None, '两倍'])
for r, (name, marks) in enumerate((('甲', (65.6, 31.8, 64)), ('乙', (32.3, 60.1, 69))), start=2):
    ws.append([name, None, *marks, '=SUM(C%d:E%d)' % (r, r), '=RANK(F%d,$F$2:$F$3)' % r, '=I%d*10' % r,
               None, '=C%d*2' % r])
wb.calculation.fullCalcOnLoad = sys.argv[2] == 'stale'
wb.save(sys.argv[1])
z = zipfile.ZipFile(sys.argv[1])
parts = {n: z.read(n) for n in z.namelist()}
z.close()
sheet = parts['xl/worksheets/sheet1.xml'].decode()
stored = {'F2': '161.4', 'F3': '170', 'G2': '1', 'G3': '1', 'H2': '99', 'H3': '99'}
for cell, value in stored.items():
    value = '0' if sys.argv[2] == 'stale' else value
    sheet, n = re.subn(r'(<c r="%s"[^>]*><f>[^<]*</f>)<v></v>' % cell, r'\g<1><v>%s</v>' % value, sheet)
    assert n == 1, cell
parts['xl/worksheets/sheet1.xml'] = sheet.encode()
if sys.argv[2] == 'copy':
    parts['xl/workbook.xml'] = re.sub(b'<calcPr[^>]*/>', b'<calcPr calcId="0"/>', parts['xl/workbook.xml'])
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:
    for n, b in parts.items():
        out.writestr(n, b)
)py";

// The text of each result cell's <v> in the copy's first sheet; a cell without one is left out.
std::map<std::string, std::string> XlsxStoredTexts(const std::string& path) {
    const sheet::ZipReader zip(sheet_test::ReadBytes(path));
    const std::string xml = zip.Read(zip.Find("xl/worksheets/sheet1.xml"));
    std::map<std::string, std::string> texts;
    for (const char* cell : kResultCells) {
        const std::size_t at = xml.find("<c r=\"" + std::string(cell) + "\"");
        const std::size_t end = xml.find("</c>", at);
        const std::size_t v = xml.find("<v>", at);
        if (at != std::string::npos && v < end) {
            texts[cell] = xml.substr(v + 3, xml.find("</v>", v) - v - 3);
        }
    }
    return texts;
}

TEST(SaveResults, AnXlsxCopyKeepsTheResultsNoChangeReachesByteForByte) {
    const struct {
        const char* results;
        const std::vector<ExpectedResult>& expected;
    } cases[] = {{"stored", kStoredList}, {"stale", kStaleList}, {"copy", kStoredList}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.results);
        TempFolder folder;
        const std::string list = folder / "list.xlsx";
        ASSERT_EQ(sheet_test::RunPython(kMakeXlsxList, {list, c.results}), "");
        const std::map<std::string, double> read = SaveWithClasses(list, folder / "copy.xlsx");
        const std::map<std::string, std::string> stored = XlsxStoredTexts(folder / "copy.xlsx");
        for (const ExpectedResult& e : c.expected) {
            EXPECT_EQ(stored.count(e.cell) ? stored.at(e.cell) : "(none)",
                      NumberText(e.stored.value_or(read.at(e.cell))))
                << e.cell;
        }
    }
}

std::vector<std::uint8_t> Bytes(double value) {
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// formulas_tie.xls holds the results the spreadsheet program stores and a RecalcId record that names its
// engine (here with F3's result 170); formulas_tie_recalc.xls names engine 0 and holds every result 0
// (tools/fixtures).
TEST(SaveResults, AnXlsCopyKeepsTheResultsNoChangeReachesByteForByte) {
    const struct {
        const char* file;
        const std::vector<ExpectedResult>& expected;
    } cases[] = {{"formulas_tie.xls", kStoredList}, {"formulas_tie_recalc.xls", kStaleList}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        std::string list = sheet_test::Fixture(c.file);
        if (&c.expected == &kStoredList) {
            list = folder / "list.xls";
            sheet_test::WriteEditedXls(sheet_test::Fixture(c.file), list, [](std::vector<std::uint8_t>& s) {
                // FORMULA of F3 (row 2, column 5 from 0): its result.
                std::uint8_t* d = sheet_test::FindRecord(
                    s, 0x0006, [](const std::uint8_t* d) { return d[0] == 2 && d[2] == 5; });
                ASSERT_NE(d, nullptr);
                const std::vector<std::uint8_t> result = Bytes(170);
                std::copy(result.begin(), result.end(), d + 6);
            });
        }
        const std::map<std::string, double> read = SaveWithClasses(list, folder / "copy.xls");
        const auto stored = sheet_test::XlsStoredResults(folder / "copy.xls");
        for (const ExpectedResult& e : c.expected) {
            ASSERT_TRUE(stored.count(e.cell)) << e.cell;
            EXPECT_EQ(stored.at(e.cell), Bytes(e.stored.value_or(read.at(e.cell)))) << e.cell;
        }
    }
}

// A save computes again only the formulas a change reaches: every other result the read computed stands.
// The read's temporary copy of a list whose results were out of date holds the results the read computed
// and says they are no longer out of date, so the Save As of the class column, which opens that copy,
// computes no formula but those the class column reaches (H2 and H3).
TEST(SaveResults, ASaveComputesAgainOnlyTheFormulasAChangeReaches) {
    const auto readAll = [](sheet::WorkbookDocument& doc) {
        std::map<std::string, double> read;
        for (const char* cell : kResultCells) {
            const std::optional<sheet::CellRef> at = sheet::ParseCellRef(cell);
            read[cell] = doc.Cell(0, at->row, at->column).number;
        }
        return read;
    };
    const auto writeClasses = [](sheet::WorkbookDocument& doc) {
        doc.SetCellText(0, 1, kClassColumn, "班级");
        doc.SetCellNumber(0, 2, kClassColumn, 1);
        doc.SetCellNumber(0, 3, kClassColumn, 2);
    };
    TempFolder folder;
    const std::string list = folder / "list.xlsx";
    ASSERT_EQ(sheet_test::RunPython(kMakeXlsxList, {list, "stale"}), "");
    for (const std::string& path : {list, sheet_test::Fixture("formulas_tie_recalc.xls")}) {
        SCOPED_TRACE(path);
        const std::string ending = path.ends_with(".xls") ? ".xls" : ".xlsx";
        const auto open = [&ending](const std::string& file) {
            return ending == ".xls" ? sheet::OpenXlsDocument(file) : sheet::OpenXlsxDocument(file);
        };
        // One document read, changed and saved.
        const auto doc = open(path);
        readAll(*doc);
        writeClasses(*doc);
        long long before = sheet::FormulaEvaluations();
        doc->SaveTo(folder / ("copy" + ending));
        EXPECT_EQ(sheet::FormulaEvaluations() - before, 2);
        if (ending == ".xls") {
            continue;
        }
        // As the program reads a list and then saves it with its classes.
        const std::string temporary = folder / ("temporary" + ending);
        const auto read = open(path);
        const std::map<std::string, double> values = readAll(*read);
        read->SaveTo(temporary);
        const auto written = open(temporary);
        writeClasses(*written);
        before = sheet::FormulaEvaluations();
        written->SaveTo(folder / ("result" + ending));
        EXPECT_EQ(sheet::FormulaEvaluations() - before, 2);
        const sheet::ZipReader zip(sheet_test::ReadBytes(temporary));
        const std::string book = zip.Read(zip.Find("xl/workbook.xml"));
        EXPECT_NE(book.find("calcId=\"0\""), std::string::npos) << book;
        EXPECT_EQ(book.find("fullCalcOnLoad"), std::string::npos) << book;
        const std::map<std::string, std::string> stored = XlsxStoredTexts(temporary);
        for (const auto& [cell, value] : values) {
            EXPECT_EQ(stored.count(cell) ? stored.at(cell) : "(none)", NumberText(value)) << cell;
        }
    }
}

// A result the read computes over a stored one that cannot be read (J2's result of a type the format does
// not have): the save writes the computed one in its place.
TEST(SaveResults, AnXlsResultTheReadComputesReplacesADamagedOne) {
    TempFolder folder;
    const std::string list = folder / "list.xls";
    sheet_test::WriteEditedXls(
        sheet_test::Fixture("formulas_tie.xls"), list, [](std::vector<std::uint8_t>& s) {
            // FORMULA of J2 (row 1, column 9 from 0): the result's type byte 7, marked by FF FF.
            std::uint8_t* d = sheet_test::FindRecord(
                s, 0x0006, [](const std::uint8_t* d) { return d[0] == 1 && d[2] == 9; });
            ASSERT_NE(d, nullptr);
            d[6] = 7, d[12] = 0xFF, d[13] = 0xFF;
        });
    SaveWithClasses(list, folder / "copy.xls");
    EXPECT_EQ(sheet_test::XlsStoredResults(folder / "copy.xls").at("J2"), Bytes(131.2));
}

} // namespace
