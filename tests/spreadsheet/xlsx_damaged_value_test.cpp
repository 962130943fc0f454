// A cell whose stored value cannot be read (a shared-string index that is no whole number, a number no cell
// can hold) is refused as damaged, with the part, the sheet, the cell and the cause; a value that only
// looks odd ("3.0", blanks) is read. Both forms of a row: one held as its text, and one held
// as a tree (a formula in it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cell_values.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet::CellValue;
using sheet_test::TempFolder;

const char kSharedStrings[] =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"5\" uniqueCount=\"5\">"
    "<si><t>张三</t></si><si><t>李四</t></si><si><t>王五</t></si><si><t>赵六</t></si><si><t>钱七</t></si>"
    "</sst>";

// Sheet S1: A1 a name, row 2 the cell under test in B2, with a formula beside it when the row is a tree;
// beside A1, formulas that count the names of column A and the cells of row 2.
std::string Sheet(const char* type, const char* value, bool tree) {
    std::string typeAttribute = *type ? std::string(" t=\"") + type + "\"" : std::string();
    return std::string(
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\"><f>COUNTA(A1:A2)</f></c>"
               "<c r=\"D1\"><f>COUNTA(A2:B2)</f></c></row><row r=\"2\">"
               "<c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"") +
           typeAttribute + "><v>" + value + "</v></c>" + (tree ? "<c r=\"C2\"><f>1+1</f><v>2</v></c>" : "") +
           "</row></sheetData></worksheet>";
}

std::unique_ptr<sheet::WorkbookDocument> OpenList(const TempFolder& folder, const char* type,
                                                  const char* value, bool tree) {
    const std::string path = folder / "list.xlsx";
    const std::string xml = Sheet(type, value, tree);
    sheet_test::WriteSheetsPackage(path, 1, [&xml](int) -> const std::string& { return xml; },
                                   {{"sharedStrings", "sharedStrings.xml", kSharedStrings}});
    return sheet::OpenXlsxDocument(path);
}

TEST(XlsxDamagedValues, AValueThatCannotBeReadIsRefusedWithItsPartSheetCellAndCause) {
    const struct {
        const char* type;
        const char* value;
        const char* cause; // part of the detail
    } cases[] = {
        {"s", "3.7", "the shared-string index \"3.7\" is not a whole number"},
        {"s", "-1", "the shared-string index \"-1\" is not a whole number"},
        {"s", "3x", "the shared-string index \"3x\" is not a whole number"},
        {"s", "5", "there is no shared string 5"},
        {"", "inf", "the value \"inf\" is no number a cell can hold"},
        {"n", "NaN", "the value \"NaN\" is no number a cell can hold"},
        {"", "1e309", "the value \"1e309\" is no number a cell can hold"},
        {"n", "12abc", "the value \"12abc\" is no number a cell can hold"},
        {"d", "yesterday", "the date \"yesterday\" is no date"},
    };
    for (const bool tree : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.value) + (tree ? " in a tree" : " in a row held as its text"));
            TempFolder folder;
            const auto doc = OpenList(folder, c.type, c.value, tree);
            EXPECT_EQ(doc->Cell(0, 2, 1).text, "李四"); // the rest of the row reads
            EXPECT_EQ(doc->Cell(0, 1, 3).number, 2);    // and so does a formula that does not read B2
            // B2 itself, and a formula that reads it.
            for (const int column : {2, 4}) {
                try {
                    const CellValue value = column == 2 ? doc->Cell(0, 2, 2) : doc->Cell(0, 1, 4);
                    ADD_FAILURE() << "B2 was read as \"" << value.text << "\" " << value.number;
                } catch (const sheet::SpreadsheetError& e) {
                    EXPECT_EQ(e.Kind(), sheet::SpreadsheetErrorKind::Damaged);
                    ASSERT_NE(e.FormulaCell(), nullptr) << e.what();
                    EXPECT_EQ(e.FormulaCell()->sheet, "S1");
                    EXPECT_EQ(e.FormulaCell()->cell, "B2");
                    const std::string detail = e.what();
                    EXPECT_NE(detail.find("xl/worksheets/sheet1.xml"), std::string::npos) << detail;
                    EXPECT_NE(detail.find("S1!B2"), std::string::npos) << detail;
                    EXPECT_NE(detail.find(c.cause), std::string::npos) << detail;
                }
            }
        }
    }
}

TEST(XlsxDamagedValues, ValuesThatOnlyLookOddAreRead) {
    const struct {
        const char* type;
        const char* value;
        CellValue expected;
    } cases[] = {
        {"s", "3", sheet_test::T("赵六")},   {"s", " 3 ", sheet_test::T("赵六")},
        {"s", "3.0", sheet_test::T("赵六")}, {"s", "0", sheet_test::T("张三")},
        {"", " 12.5 ", sheet_test::N(12.5)}, {"n", "+1e3", sheet_test::N(1000)},
    };
    for (const bool tree : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.value +
                         (tree ? "\" in a tree" : "\" in a row held as its text"));
            TempFolder folder;
            const CellValue value = OpenList(folder, c.type, c.value, tree)->Cell(0, 2, 2);
            EXPECT_EQ(value.type, c.expected.type);
            EXPECT_EQ(value.text, c.expected.text);
            EXPECT_EQ(value.number, c.expected.number);
        }
    }
}

} // namespace
