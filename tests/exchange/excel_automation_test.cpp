/*
 * Tests that drive the spreadsheet automation drivers the way the readers and writers do, then
 * check the results through the project's own xlsx/xls readers and through Python scripts.
 * OpenedExcel bundles the usual chain of application, workbooks, opened workbook and worksheets.
 * Each object is attached from the dispatch the one before it returns, so they must be built in
 * that order. The tests cover reading values by type, writing and styling cells before SaveAs or
 * Save, how typed texts are stored, refusing applications through VELDRIS_NO_AUTOMATION, copying
 * and releasing drivers, and the error text each failure carries.
 */
#include "exchange/excel_automation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "automation_test_support.h"
#include "exchange/et_automation.h"
#include "spreadsheet/document/workbook_document.h"

namespace {

using automation_test::Cp;
using automation_test::Fixture;
using automation_test::TempFolder;

// Passed for every optional argument that a call leaves out.
const VARIANT kOmitted = VariantOmitted();

// The cell (row, column) of a sheet's cells, read as the readers do: Item gives the cell, Value2 its value.
VARIANT CellValue(CExcelRange& cells, int row, int column) {
    // Item gives a VARIANT holding a dispatch, not the value itself. The type is checked before
    // pdispVal is used, and the value is then read through the attached range.
    VARIANT item = cells.GetItem(VariantI4(row), VariantI4(column));
    EXPECT_EQ(item.vt, VT_DISPATCH);
    CExcelRange cell;
    cell.AttachDispatch(item.pdispVal);
    return cell.GetValue2();
}

// Each member is attached from the dispatch of the member above it, so the constructor fills them
// in declaration order.
struct OpenedExcel {
    CExcelApplication app;
    CExcelWorkbooks books;
    CExcelWorkbook book;
    CExcelWorksheets sheets;

    explicit OpenedExcel(const std::string& path) {
        EXPECT_TRUE(app.CreateDispatch("Excel.Application"));
        app.SetVisible(false);
        books.AttachDispatch(app.GetWorkbooks());
        // Every argument after the path is omitted, so the workbook opens with the application's
        // defaults.
        book.AttachDispatch(books.Open(path, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted,
                                       kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted));
        sheets.AttachDispatch(book.GetWorksheets());
    }
    CExcelWorksheet Sheet(short number) {
        CExcelWorksheet sheet;
        sheet.AttachDispatch(sheets.GetItem(VariantI2(number)));
        return sheet;
    }
    void SaveAs(const std::string& path) {
        book.SaveAs(VariantText(path), kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, 0, kOmitted,
                    kOmitted, kOmitted, kOmitted);
    }
};

TEST(ExcelAutomation, ReadsAListAsTheReadersDo) {
    OpenedExcel excel(Fixture("values.xlsx"));
    // values.xlsx has two sheets; the second one supplies the offset used-range case further down.
    ASSERT_EQ(excel.sheets.GetCount(), 2);
    CExcelWorksheet sheet = excel.Sheet(1);
    EXPECT_EQ(sheet.GetName(), Cp("学生名单"));

    CExcelRange used;
    used.AttachDispatch(sheet.GetUsedRange());
    CExcelRange rows, columns;
    rows.AttachDispatch(used.GetRows());
    columns.AttachDispatch(used.GetColumns());
    // The used range is 4 rows by 7 columns from A1, so the cell count is 4 × 7 = 28.
    EXPECT_EQ(rows.GetCount(), 4);
    EXPECT_EQ(columns.GetCount(), 7);
    EXPECT_EQ(used.GetCount(), 28);
    EXPECT_EQ(used.GetRow(), 1);
    EXPECT_EQ(used.GetColumn(), 1);

    CExcelRange cells;
    cells.AttachDispatch(sheet.GetCells());
    const VARIANT name = CellValue(cells, 1, 1);
    EXPECT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(name.bstrVal, Cp("姓名"));
    struct Case {
        int row, column;
        VARTYPE vt;
        double number;
    };
    // Each case names the variant type Item/Value2 gives for one cell of the list; the number is
    // compared only for VT_R8 cases.
    for (const Case& c :
         {Case{2, 3, VT_R8, 90.5}, Case{2, 4, VT_R8, 40242}, Case{2, 7, VT_R8, 181}, Case{2, 5, VT_BOOL, 0},
          Case{2, 6, VT_ERROR, 0}, Case{4, 4, VT_EMPTY, 0}, Case{3, 6, VT_BSTR, 0}}) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        const VARIANT value = CellValue(cells, c.row, c.column);
        EXPECT_EQ(value.vt, c.vt);
        if (c.vt == VT_R8) {
            EXPECT_DOUBLE_EQ(value.dblVal, c.number);
        }
    }
    // The boolean case (2,5) is checked again here for its value, since the loop only checks its
    // type.
    EXPECT_EQ(CellValue(cells, 2, 5).boolVal, VARIANT_TRUE);
    EXPECT_EQ(CellValue(cells, 2, 6).scode, static_cast<SCODE>(0x800A07FA)); // #N/A

    // A sheet whose used range starts at B3: cells are still addressed from A1.
    CExcelWorksheet other = excel.Sheet(2);
    CExcelRange otherUsed, otherCells;
    otherUsed.AttachDispatch(other.GetUsedRange());
    otherCells.AttachDispatch(other.GetCells());
    EXPECT_EQ(otherUsed.GetRow(), 3);
    EXPECT_EQ(otherUsed.GetColumn(), 2);
    // A plain ASCII text needs no Cp conversion before the comparison.
    EXPECT_EQ(CellValue(otherCells, 3, 2).bstrVal, "start");
    EXPECT_EQ(CellValue(otherCells, 1, 1).vt, VT_EMPTY);

    // The workbook is closed without saving, so values.xlsx stays as the fixture was written.
    excel.book.Close(kOmitted, VariantText(Fixture("values.xlsx")), kOmitted);
    excel.books.Close();
    excel.app.Quit();
}

// The script prints column E for rows 1 to 8, the bold flag and colour of E1 and E3, then A2, D7
// and the rounded width of column E.
const char kDumpColumnE[] = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print([ws.cell(row=r, column=5).value for r in range(1, 9)])
print(ws["E1"].font.b, ws["E1"].font.color.rgb, ws["E3"].font.b, ws["E3"].font.color.rgb)
print(ws["A2"].value, ws["D7"].value, round(ws.column_dimensions["E"].width))
)";

// The writers' sequence: texts into a column, a bold red range, the column fitted, saved as a copy.
TEST(ExcelAutomation, WritesAColumnAndSavesACopy) {
    TempFolder folder;
    const std::string target = folder / "result.xlsx";
    {
        OpenedExcel excel(Fixture("list.xlsx"));
        CExcelWorksheet sheet = excel.Sheet(1);
        CExcelRange cells;
        cells.AttachDispatch(sheet.GetCells());
        // Rows 2–7 receive row % 3 + 1, except row 4, which gets an empty text: 3, 1, empty, 3, 1,
        // 2. Row 8 stays untouched, which gives the None values in the expected dump.
        cells.SetItem(VariantI4(1), VariantI4(5), VariantText(Cp("编班结果")));
        for (int row = 2; row <= 7; ++row) {
            cells.SetItem(VariantI4(row), VariantI4(5),
                          VariantText(row == 4 ? "" : std::to_string(row % 3 + 1)));
        }
        CExcelRange range;
        range.AttachDispatch(sheet.GetRange(VariantText("E2"), VariantText("E7")));
        CExcelFont font;
        font.AttachDispatch(range.GetFont());
        font.SetBold(VariantI2(1));
        font.SetColor(VariantI4(255));
        CExcelRange heading;
        heading.AttachDispatch(sheet.GetRange(VariantText("E1"), kOmitted));
        // The same font driver is reattached to the heading's font, so the second bold and colour
        // calls style E1 and not E2:E7 again.
        font.AttachDispatch(heading.GetFont());
        font.SetBold(VariantI2(1));
        font.SetColor(VariantI4(255));
        CExcelRange column;
        // The entire column of E2:E7 is column E, so AutoFit sizes E from all of its texts, the
        // heading included.
        column.AttachDispatch(range.GetEntireColumn());
        // AutoFit returns a boolean variant, not an empty one.
        const VARIANT fitted = column.AutoFit();
        EXPECT_EQ(fitted.vt, VT_BOOL);
        sheet.Activate();
        excel.SaveAs(target);
        excel.app.SetVisible(false);
        excel.app.Quit();
    }
    // The Excel objects went out of scope with the block, so the saved copy is read back by the
    // project's own xlsx reader.
    const auto copy = sheet::OpenXlsxDocument(target);
    EXPECT_EQ(copy->Cell(0, 1, 5).text, "编班结果");
    EXPECT_EQ(copy->Cell(0, 2, 5).type, sheet::CellValue::Type::Number); // "3" is stored as the number 3
    EXPECT_EQ(copy->Cell(0, 4, 5).type, sheet::CellValue::Type::Empty);
    EXPECT_NEAR(copy->ColumnWidth(0, 5), 9, 0.01); // four double-byte characters, and a little room

    // openpyxl reads the same copy independently and must see the numbers, the FFFF0000 colour on
    // both E1 and E3, and a width that rounds to 10.
    const std::string dump = automation_test::RunPython(kDumpColumnE, {target});
    EXPECT_EQ(dump, "['编班结果', 3, 1, None, 3, 1, 2, None]\n"
                    "True FFFF0000 True FFFF0000\n"
                    "学生1 82 10\n");
    // The source was only read.
    EXPECT_EQ(sheet::OpenXlsxDocument(Fixture("list.xlsx"))->Cell(0, 1, 5).type,
              sheet::CellValue::Type::Empty);
}

// The statistics export's sequence through the other family: Save in place, every column fitted.
TEST(EtAutomation, WritesStylesAndSavesInPlace) {
    TempFolder folder;
    const std::string path = folder / "stats.xlsx";
    // The fixture is copied into the temporary folder because Save writes over the file it opened.
    std::filesystem::copy_file(Fixture("list.xlsx"), path);
    {
        CEtApplication app;
        ASSERT_TRUE(app.CreateDispatch("ET.Application"));
        app.SetVisible(false);
        CEtWorkbooks books;
        books.AttachDispatch(app.GetWorkbooks());
        CEtWorkbook book;
        // The ET driver's Open takes the path as a VARIANT, while the Excel driver's takes a
        // std::string.
        book.AttachDispatch(books.Open(VariantText(path), kOmitted, kOmitted, kOmitted, kOmitted, kOmitted,
                                       kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted));
        CEtWorksheets sheets;
        sheets.AttachDispatch(book.GetWorksheets());
        CEtWorksheet sheet;
        sheet.AttachDispatch(sheets.GetItem(VariantI2(1)));
        CEtRange cells;
        cells.AttachDispatch(sheet.GetCells());
        cells.SetItem(VariantI4(9), VariantI4(1), VariantText(Cp("统计数据一览表")));
        VARIANT item = cells.GetItem(VariantI4(9), VariantI4(1));
        CEtRange cell;
        cell.AttachDispatch(item.pdispVal);
        CEtFont font;
        font.AttachDispatch(cell.GetFont());
        font.SetBold(VariantI2(1));
        // This SetColor takes a plain integer; the read-back below expects the same value
        // unchanged.
        font.SetColor(16711680);
        CEtRange columns;
        // The entire column of the whole sheet's cells is every column, so every column is fitted.
        // Column 1 then gets width 15 and column 4 width 5.
        columns.AttachDispatch(cells.GetEntireColumn());
        columns.AutoFit();
        sheet.Activate();
        book.Save();
        app.Quit();
    }
    const auto saved = sheet::OpenXlsxDocument(path);
    EXPECT_EQ(saved->Cell(0, 9, 1).text, "统计数据一览表");
    EXPECT_TRUE(saved->CellFont(0, 9, 1).bold);
    EXPECT_EQ(saved->CellFont(0, 9, 1).color, 16711680u);
    EXPECT_NEAR(saved->ColumnWidth(0, 1), 15, 0.01);
    EXPECT_NEAR(saved->ColumnWidth(0, 4), 5, 0.01); // its heading: two double-byte characters
}

// How a typed text is stored, as the spreadsheet program stores an entry.
TEST(ExcelAutomation, TextsThatArePlainNumbersBecomeNumbers) {
    TempFolder folder;
    const std::string target = folder / "typed.xlsx";
    struct Case {
        const char* text;
        sheet::CellValue::Type type;
        double number;
    };
    // Each case traces to one row of column C. " -3.5 " is trimmed to -3.5, "012" loses its
    // leading zero, and "7." and "+.5" still count as numbers. The 18-digit id stays text, "'123"
    // is stored as the text "123", and "" leaves the cell empty.
    const Case cases[] = {
        {"12", sheet::CellValue::Type::Number, 12},
        {" -3.5 ", sheet::CellValue::Type::Number, -3.5},
        {"012", sheet::CellValue::Type::Number, 12},
        {"1e3", sheet::CellValue::Type::Number, 1000},
        {"+.5", sheet::CellValue::Type::Number, 0.5},
        {"7.", sheet::CellValue::Type::Number, 7},
        {"12a", sheet::CellValue::Type::String, 0},
        {"1 2", sheet::CellValue::Type::String, 0},
        {"-", sheet::CellValue::Type::String, 0},
        {"1e", sheet::CellValue::Type::String, 0},
        {"110101199003071234", sheet::CellValue::Type::String, 0}, // an id number keeps its digits
        {"男", sheet::CellValue::Type::String, 0},
        {"'123", sheet::CellValue::Type::String, 0},
        {"", sheet::CellValue::Type::Empty, 0},
    };
    {
        OpenedExcel excel(Fixture("list.xlsx"));
        CExcelWorksheet sheet = excel.Sheet(1);
        CExcelRange cells;
        cells.AttachDispatch(sheet.GetCells());
        int row = 1;
        for (const Case& c : cases) {
            // Rows 1 to 14 of column C receive the cases in array order; the read-back loop walks
            // the same rows.
            cells.SetItem(VariantI4(row++), VariantI4(3), VariantText(Cp(c.text)));
        }
        excel.SaveAs(target);
    }
    const auto doc = sheet::OpenXlsxDocument(target);
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const sheet::CellValue value = doc->Cell(0, row++, 3);
        EXPECT_EQ(value.type, c.type);
        // Text and empty cells are expected to carry the number 0 as well.
        EXPECT_DOUBLE_EQ(value.number, c.number);
        if (c.type == sheet::CellValue::Type::String) {
            // A leading apostrophe marks a text entry and is not stored with it.
            EXPECT_EQ(value.text, c.text[0] == '\'' ? c.text + 1 : c.text);
        }
    }
}

TEST(ExcelAutomation, ApplicationObjectsAndTheTestSeam) {
    struct Case {
        const char* disabled; // nullptr: the variable is not set
        bool excel;
        bool et;
    };
    // The cases show the variable lists the refused application names, separated by commas and
    // matched without regard to case. An unset variable and an empty one both refuse nothing.
    const Case cases[] = {
        {nullptr, true, true},
        {"ET.Application", true, false},
        {"excel.application, ET.Application", false, false},
        {"Excel.Application", false, true},
        {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disabled == nullptr ? "unset" : c.disabled);
        if (c.disabled == nullptr) {
            unsetenv("VELDRIS_NO_AUTOMATION");
        } else {
            setenv("VELDRIS_NO_AUTOMATION", c.disabled, 1);
        }
        CExcelApplication excel;
        CEtApplication et;
        EXPECT_EQ(excel.CreateDispatch("Excel.Application"), c.excel);
        EXPECT_EQ(et.CreateDispatch("ET.Application"), c.et);
        // A refused creation leaves the driver without an interface.
        EXPECT_EQ(excel.m_lpDispatch != nullptr, c.excel);
    }
    // The variable is cleared so later tests can create either application.
    unsetenv("VELDRIS_NO_AUTOMATION");
    CExcelApplication word;
    // An application name other than the two spreadsheet ones is refused even when the variable is
    // unset.
    EXPECT_FALSE(word.CreateDispatch("Word.Application"));
    EXPECT_EQ(word.GetWorkbooks(), nullptr); // no interface: no call, an empty result
}

TEST(ExcelAutomation, DriverReferencesAndAssignment) {
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
    CExcelWorkbooks books;
    books.AttachDispatch(app.GetWorkbooks());
    CExcelWorkbooks copy;
    copy = books; // a second reference to the same collection
    books.ReleaseDispatch();
    books.ReleaseDispatch(); // releasing an empty driver does nothing
    // Releasing the original driver twice leaves the assigned copy's reference in place.
    EXPECT_NE(copy.m_lpDispatch, nullptr);
    OpenedExcel excel(Fixture("list.xlsx"));
    CExcelFont notAFont;
    // A worksheets collection is attached to a font driver. Setting a font property on it then
    // fails with a SpreadsheetError instead of silently doing nothing.
    notAFont.AttachDispatch(excel.book.GetWorksheets());
    EXPECT_THROW(notAFont.SetBold(VariantI2(1)), sheet::SpreadsheetError);
}

// Every failure reaches the caller as an exception with a message naming the problem.
TEST(ExcelAutomation, FailuresRaiseClearErrors) {
    TempFolder folder;
    const std::string text = folder / "list.xlsx";
    // A comma-separated text is written under an .xlsx name, so opening it must fail on its
    // content.
    std::ofstream(text) << "name,sex\n";
    // Returns the SpreadsheetError message, or "no error" when the call did not throw.
    const auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const sheet::SpreadsheetError& e) {
            return e.what();
        }
        return "no error";
    };
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
    CExcelWorkbooks books;
    books.AttachDispatch(app.GetWorkbooks());
    const auto open = [&](const std::string& path) {
        return books.Open(path, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted,
                          kOmitted, kOmitted, kOmitted, kOmitted, kOmitted);
    };
    EXPECT_NE(message([&] { open(text); }).find("not a workbook this program can read"), std::string::npos);
    EXPECT_NE(message([&] { open(folder / "missing.xlsx"); }).find("missing.xlsx"), std::string::npos);

    OpenedExcel excel(Fixture("values.xlsx"));
    // values.xlsx has only two sheets, so sheet 3 is out of range.
    EXPECT_NE(message([&] { excel.Sheet(3); }).find("Subscript out of range"), std::string::npos);
    CExcelWorksheet sheet = excel.Sheet(1);
    // A0 is refused because rows are numbered from 1, and the message quotes the reference.
    EXPECT_NE(message([&] { sheet.GetRange(VariantText("A0"), kOmitted); }).find("A0"), std::string::npos);
    CExcelRange cells;
    cells.AttachDispatch(sheet.GetCells());
    // Column 16385 is one past the 16384 columns of a sheet.
    EXPECT_NE(message([&] { cells.GetItem(VariantI4(1), VariantI4(16385)); }).find("outside"),
              std::string::npos);
    // The count of every cell of a whole sheet does not fit the count's result type.
    EXPECT_NE(message([&] { cells.GetCount(); }).find("Overflow"), std::string::npos);
    CExcelRange two;
    two.AttachDispatch(sheet.GetRange(VariantText("A1:B1"), kOmitted));
    // AutoFit on A1:B1, which is neither whole rows nor whole columns, fails with a message naming
    // AutoFit.
    EXPECT_NE(message([&] { two.AutoFit(); }).find("AutoFit"), std::string::npos);
    EXPECT_NE(message([&] { excel.SaveAs("/no/such/folder/x.xlsx"); }).find("/no/such/folder/x.xlsx"),
              std::string::npos);

    // Closing without SaveChanges drops the changes; the sheet objects then report the closed workbook.
    cells.SetItem(VariantI4(1), VariantI4(1), VariantText("changed"));
    excel.book.Close(kOmitted, VariantText(Fixture("values.xlsx")), kOmitted);
    // After Close, the cells driver still holds its reference, but any call through it reports the
    // closed workbook.
    EXPECT_NE(message([&] { cells.SetItem(VariantI4(1), VariantI4(1), VariantText("x")); }).find("closed"),
              std::string::npos);
    EXPECT_EQ(sheet::OpenXlsxDocument(Fixture("values.xlsx"))->Cell(0, 1, 1).text, "姓名");
}

} // namespace

namespace {

// xlrd indexes rows and columns from 0: (0,0) is A1, (1,2) is C2 and column 6 is G. The last line
// prints the bold flag of G1's font.
const char kXlrdDump[] = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
print(sheet.name, sheet.cell_value(0, 0), sheet.cell_value(1, 2))
print([sheet.cell_value(r, 6) for r in range(0, 4)])
print(book.font_list[book.xf_list[sheet.cell_xf_index(0, 6)].font_index].bold)
)";

// The compound-file format goes the same way: opened by its content, saved as a copy in its own format.
TEST(ExcelAutomation, XlsWorkbookRoundTrip) {
    TempFolder folder;
    const std::string source = folder / "list.xlsx"; // a BIFF8 workbook under a misleading name
    std::filesystem::copy_file(Fixture("values.xls"), source);
    const std::string target = folder / "copy.xls";
    {
        OpenedExcel excel(source);
        CExcelWorksheet sheet = excel.Sheet(1);
        EXPECT_EQ(sheet.GetName(), Cp("名单"));
        CExcelRange cells;
        cells.AttachDispatch(sheet.GetCells());
        EXPECT_EQ(CellValue(cells, 1, 1).bstrVal, Cp("姓名"));
        EXPECT_DOUBLE_EQ(CellValue(cells, 2, 3).dblVal, 765);
        cells.SetItem(VariantI4(1), VariantI4(7), VariantText(Cp("班级")));
        // The text "2" is stored as a number, which xlrd prints as 2.0.
        cells.SetItem(VariantI4(2), VariantI4(7), VariantText("2"));
        cells.SetItem(VariantI4(3), VariantI4(7), VariantText(Cp("三班")));
        CExcelRange heading;
        heading.AttachDispatch(sheet.GetRange(VariantText("G1"), VariantText("G1")));
        CExcelFont font;
        font.AttachDispatch(heading.GetFont());
        font.SetBold(VariantI2(1));
        font.SetColor(VariantI4(255));
        CExcelRange column;
        column.AttachDispatch(heading.GetEntireColumn());
        column.AutoFit();
        excel.SaveAs(target);
        excel.app.Quit();
    }
    // The copy begins with the compound-file signature, so SaveAs kept the xls format.
    EXPECT_EQ(automation_test::ReadBytes(target).substr(0, 4), "\xD0\xCF\x11\xE0");
    EXPECT_NEAR(sheet::OpenXlsDocument(target)->ColumnWidth(0, 7), 5, 0.1);
    const auto copy = sheet::OpenXlsDocument(target);
    EXPECT_EQ(copy->Cell(0, 1, 7).text, "班级");
    EXPECT_TRUE(copy->CellFont(0, 1, 7).bold);
    EXPECT_EQ(copy->CellFont(0, 1, 7).color, 255u);
    // Column G reads back as written; G4 was never set and comes out as an empty text.
    EXPECT_EQ(automation_test::RunPython(kXlrdDump, {target}),
              "名单 姓名 765.0\n['班级', 2.0, '三班', '']\n1\n");

    CEtApplication et;
    ASSERT_TRUE(et.CreateDispatch("ET.Application"));
    CEtWorkbooks books;
    books.AttachDispatch(et.GetWorkbooks());
    CEtWorkbook book;
    // The ET application opens its own format; only a readable, non-empty sheet list is checked.
    book.AttachDispatch(books.Open(VariantText(Fixture("values.et")), kOmitted, kOmitted, kOmitted, kOmitted,
                                   kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted, kOmitted,
                                   kOmitted));
    CEtWorksheets sheets;
    sheets.AttachDispatch(book.GetWorksheets());
    EXPECT_GE(sheets.GetCount(), 1);
    et.Quit();
}

} // namespace
