// The carried BIFF8 workbooks (the two sample lists and the empty template of the statistics export):
// this engine reads every cell as xlrd does, before and after the edits the writers and the statistics
// export make, and a save keeps the property streams.
#include <gtest/gtest.h>

#include <cstdio>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xls/compound_file.h"
#include "xls_test_support.h"

namespace sheet {
namespace {

std::string SampleFile(const std::string& name) {
    return std::string(VELDRIS_SOURCE_DIR) + "/data/samples/" + name;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// One line per non-empty cell: sheet, row, column (from 0), kind and value.
std::string EngineDump(const WorkbookDocument& doc) {
    std::string out;
    for (int s = 0; s < doc.SheetCount(); ++s) {
        out += "sheet\t" + doc.SheetName(s) + "\n";
        const CellArea a = doc.UsedArea(s);
        for (int r = a.firstRow; r < a.firstRow + a.rowCount; ++r)
            for (int c = a.firstColumn; c < a.firstColumn + a.columnCount; ++c) {
                const CellValue v = doc.Cell(s, r, c);
                char number[64];
                std::string value;
                switch (v.type) {
                case CellValue::Type::Empty:
                    continue;
                case CellValue::Type::String:
                    value = "s\t" + Escaped(v.text);
                    break;
                case CellValue::Type::Number:
                    std::snprintf(number, sizeof number, "%.17g", v.number);
                    value = std::string("n\t") + number;
                    break;
                case CellValue::Type::Bool:
                    value = v.boolean ? "b\t1" : "b\t0";
                    break;
                case CellValue::Type::Error:
                    value = "e\t" + std::to_string(v.errorCode);
                    break;
                }
                out += std::to_string(s) + "\t" + std::to_string(r - 1) + "\t" + std::to_string(c - 1) +
                       "\t" + value + "\n";
            }
    }
    return out;
}

const char kXlrdDump[] = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
esc = lambda t: t.replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r")
for s, sheet in enumerate(book.sheets()):
    out.append("sheet\t" + sheet.name)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            if cell.ctype == xlrd.XL_CELL_TEXT:
                value = "s\t" + esc(cell.value)
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                value = "n\t%.17g" % cell.value
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                value = "b\t%d" % cell.value
            else:
                value = "e\t%d" % cell.value
            out.append("%d\t%d\t%d\t%s" % (s, r, c, value))
sys.stdout.write("\n".join(out) + "\n")
)";

void ExpectSameAsXlrd(const std::string& path) {
    if (!xls_test::HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed; the independent check is skipped";
    std::string independent;
    ASSERT_EQ(xls_test::RunPython(kXlrdDump, {path}, independent), 0) << independent;
    EXPECT_EQ(EngineDump(*OpenXlsDocument(path)), independent);
}

TEST(XlsSamples, SampleListsReadAsTheyHold) {
    auto doc = OpenXlsDocument(SampleFile("sample_gbk.xls"));
    ASSERT_EQ(doc->SheetCount(), 2);
    EXPECT_EQ(doc->SheetName(0), "有总分(样例中所有姓名是随机产生的)");
    const CellArea first = doc->UsedArea(0);
    EXPECT_EQ(std::make_tuple(first.firstRow, first.firstColumn, first.rowCount, first.columnCount),
              std::make_tuple(1, 1, 917, 15));
    EXPECT_EQ(doc->UsedArea(1).columnCount, 14);
    EXPECT_EQ(doc->Cell(0, 1, 1).text, "姓名");
    EXPECT_TRUE(doc->CellFont(0, 1, 1).bold);
    EXPECT_EQ(doc->CellFont(0, 1, 1).color, 0x0000FFu);
    EXPECT_EQ(doc->Cell(0, 2, 4).type, CellValue::Type::Empty); // no locked class
    for (int row = 2; row <= 917; row += 61) {
        double sum = 0;
        for (int column = 6; column <= 13; ++column)
            sum += doc->Cell(0, row, column).number;
        EXPECT_EQ(doc->Cell(0, row, 3).number, sum) << "row " << row;
    }
    for (const char* name : {"sample_gbk.xls", "sample_big5.xls", "empty_workbook.xls"}) {
        SCOPED_TRACE(name);
        ExpectSameAsXlrd(SampleFile(name));
    }
}

TEST(XlsSamples, ClassColumnWrittenIntoASampleReadsBackEverywhere) {
    const auto dir = xls_test::ScratchDir("samples");
    auto doc = OpenXlsDocument(SampleFile("sample_big5.xls"));
    for (int sheet = 0; sheet < 2; ++sheet) {
        const int column = doc->UsedArea(sheet).columnCount + 1;
        doc->SetCellText(sheet, 1, column, "分班");
        doc->SetCellFont(sheet, 1, column, FontChange{true, 0x0000FFu});
        for (int row = 2; row <= 917; ++row)
            doc->SetCellText(sheet, row, column, std::to_string(row % 9 + 1) + "班");
        doc->SetColumnWidth(sheet, column, 6);
    }
    const std::string copy = (dir / "copy.xls").string();
    doc->SaveTo(copy);
    auto again = OpenXlsDocument(copy);
    EXPECT_EQ(again->Cell(1, 917, 15).text, "9班");
    EXPECT_TRUE(again->CellFont(0, 1, 16).bold);
    EXPECT_EQ(again->Cell(0, 2, 1).text, doc->Cell(0, 2, 1).text);
    ExpectSameAsXlrd(copy);
    std::filesystem::remove_all(dir);
}

TEST(XlsSamples, StatisticsWrittenIntoTheTemplateAndSavedInPlace) {
    const auto dir = xls_test::ScratchDir("template");
    const std::string path = (dir / "statistics.xls").string();
    std::filesystem::copy_file(SampleFile("empty_workbook.xls"), path);
    {
        auto doc = OpenXlsDocument(path);
        const char* headings[] = {"班级", "人数", "男", "女", "总分平均"};
        for (int c = 1; c <= 5; ++c) {
            doc->SetCellText(0, 1, c, headings[c - 1]);
            doc->SetCellFont(0, 1, c, FontChange{true, std::nullopt});
        }
        for (int r = 2; r <= 13; ++r) {
            doc->SetCellText(0, r, 1, std::to_string(r - 1) + "班");
            for (int c = 2; c <= 5; ++c)
                doc->SetCellText(0, r, c, std::to_string(r * c + 0.5));
        }
        doc->SetColumnWidth(0, 1, 5);
        doc->SaveTo(path);
    }
    auto doc = OpenXlsDocument(path);
    ASSERT_EQ(doc->SheetCount(), 3);
    EXPECT_EQ(doc->Cell(0, 1, 5).text, "总分平均");
    EXPECT_TRUE(doc->CellFont(0, 1, 5).bold);
    EXPECT_EQ(doc->UsedArea(0).rowCount, 13);
    EXPECT_EQ(doc->UsedArea(1).rowCount, 1);
    ExpectSameAsXlrd(path);

    // The property streams come through the save unchanged.
    const auto before = cfb::CompoundFile::Parse(xls_test::ReadBytes(SampleFile("empty_workbook.xls")));
    const auto after = cfb::CompoundFile::Parse(xls_test::ReadBytes(path));
    for (const std::u16string name : {u"\u0005SummaryInformation", u"\u0005DocumentSummaryInformation"}) {
        ASSERT_TRUE(before.FindRootStream(name) && after.FindRootStream(name));
        EXPECT_EQ(before.StreamData(*before.FindRootStream(name)),
                  after.StreamData(*after.FindRootStream(name)));
    }
    EXPECT_EQ(before.Entries()[0].clsid[0], after.Entries()[0].clsid[0]);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace sheet
