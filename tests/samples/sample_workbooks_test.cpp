// The carried workbooks opened through the program's own workbook engine, as the workbook readers and
// the statistics export see them.
#include "sample_test_support.h"
#include "samples/sample_writers.h"
#include "spreadsheet/document/workbook_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using sheet::CellValue;

std::unique_ptr<sheet::WorkbookDocument> OpenWritten(const TempFolder& temp, void (*writer)(std::string)) {
    const std::string path = temp.Dir() + "book.xls";
    writer(path);
    return sheet::OpenXlsDocument(path);
}

std::string Text(const sheet::WorkbookDocument& book, int s, int row, int column) {
    const CellValue v = book.Cell(s, row, column);
    return v.type == CellValue::Type::String ? v.text : "<not text>";
}

double Number(const sheet::WorkbookDocument& book, int s, int row, int column) {
    const CellValue v = book.Cell(s, row, column);
    return v.type == CellValue::Type::Number ? v.number : -1;
}

bool IsEmpty(const sheet::WorkbookDocument& book, int s, int row, int column) {
    return book.Cell(s, row, column).type == CellValue::Type::Empty;
}

struct WorkbookCase {
    const char* name;
    void (*writer)(std::string);
    const char* sheet1;
    const char* sheet2;
    const char* sexHeading;
    const char* region; // region of the first student
};

const WorkbookCase kWorkbooks[] = {
    {"Simplified", WriteSampleWorkbookGbk, "有总分(样例中所有姓名是随机产生的)",
     "无总分(样例中所有姓名是随机产生的)", "性别", "广东"},
    {"Traditional", WriteSampleWorkbookBig5, "有總分(樣例中所有姓名是隨機產生的)",
     "無總分(樣例中所有姓名是隨機產生的)", "性別", "廣東"},
};

class SampleWorkbook : public testing::TestWithParam<WorkbookCase> {};

TEST_P(SampleWorkbook, OffersBothSheetsWithTheStudentsOfTheTextLists) {
    const WorkbookCase& c = GetParam();
    TempFolder temp;
    const auto book = OpenWritten(temp, c.writer);
    ASSERT_EQ(book->SheetCount(), 2);
    EXPECT_EQ(book->SheetName(0), c.sheet1);
    EXPECT_EQ(book->SheetName(1), c.sheet2);

    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const int columns = s == 0 ? 15 : 14;
        const int shift = s == 0 ? 1 : 0; // sheet 1 has the total in column C
        const sheet::CellArea used = book->UsedArea(s);
        EXPECT_EQ(used.firstRow, 1);
        EXPECT_EQ(used.firstColumn, 1);
        EXPECT_EQ(used.rowCount, 917);
        EXPECT_EQ(used.columnCount, columns);

        EXPECT_EQ(Text(*book, s, 1, 1), "姓名");
        EXPECT_EQ(Text(*book, s, 1, 2), c.sexHeading);
        // Name and sex headers bold red, the other keyed headers bold blue, the subjects plain.
        EXPECT_TRUE(book->CellFont(s, 1, 1).bold);
        EXPECT_EQ(book->CellFont(s, 1, 1).color, 0x0000FFu);
        EXPECT_TRUE(book->CellFont(s, 1, 3 + shift).bold);
        EXPECT_EQ(book->CellFont(s, 1, 3 + shift).color, 0xFF0000u);
        EXPECT_FALSE(book->CellFont(s, 1, 5 + shift).bold);

        // Row 2: the first student.
        EXPECT_EQ(Text(*book, s, 2, 1), "江妍俊");
        EXPECT_EQ(Text(*book, s, 2, 2), "女");
        if (s == 0) {
            EXPECT_EQ(Number(*book, s, 2, 3), 765);
        }
        const double scores[] = {113, 137, 135, 111, 113, 64, 72, 20};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Number(*book, s, 2, 5 + shift + i), scores[i]);
        EXPECT_EQ(Text(*book, s, 2, 13 + shift), c.region);
        EXPECT_TRUE(IsEmpty(*book, s, 2, 14 + shift));

        int dayStudents = 0;
        for (int row = 2; row <= 917; ++row) {
            EXPECT_TRUE(IsEmpty(*book, s, row, 3 + shift)); // locked class
            EXPECT_TRUE(IsEmpty(*book, s, row, 4 + shift)); // classes to avoid
            if (!IsEmpty(*book, s, row, 14 + shift)) {
                EXPECT_EQ(Text(*book, s, row, 14 + shift), "是");
                ++dayStudents;
            }
            if (s == 0) {
                double sum = 0;
                for (int i = 0; i < 8; ++i)
                    sum += Number(*book, s, row, 6 + i);
                EXPECT_EQ(Number(*book, s, row, 3), sum) << "row " << row;
            }
        }
        EXPECT_EQ(dayStudents, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, SampleWorkbook, testing::ValuesIn(kWorkbooks),
                         [](const testing::TestParamInfo<WorkbookCase>& info) { return info.param.name; });

TEST(EmptyWorkbookTemplate, OpensWithThreeEmptySheetsAndTakesAnExport) {
    TempFolder temp;
    auto book = OpenWritten(temp, WriteEmptyWorkbook);
    ASSERT_EQ(book->SheetCount(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(book->SheetName(s), "Sheet" + std::to_string(s + 1));
        const sheet::CellArea used = book->UsedArea(s);
        EXPECT_EQ(used.rowCount, 1);
        EXPECT_EQ(used.columnCount, 1);
        EXPECT_TRUE(IsEmpty(*book, s, 1, 1));
    }

    // What a statistics export does: fill the first sheet and save in place.
    book->SetCellText(0, 1, 1, "班级");
    book->SetCellNumber(0, 2, 2, 718.13);
    book->SetActiveSheet(0);
    const std::string path = temp.Dir() + "book.xls";
    book->SaveTo(path);
    const auto saved = sheet::OpenXlsDocument(path);
    ASSERT_EQ(saved->SheetCount(), 3);
    EXPECT_EQ(Text(*saved, 0, 1, 1), "班级");
    EXPECT_EQ(Number(*saved, 0, 2, 2), 718.13);
    EXPECT_EQ(saved->SheetName(2), "Sheet3");
    EXPECT_TRUE(IsEmpty(*saved, 1, 1, 1));
}

} // namespace
