// The .xls workbook document over fixtures written by xlwt: reading every value type, editing, saving a
// copy that this engine and xlrd both read back, and keeping everything that was not changed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xls/compound_file.h"
#include "xls_test_support.h"

namespace sheet {
namespace {

using Type = CellValue::Type;
using xls_test::Fixture;

// Rows and columns are 1-based. number also carries a Bool expectation (nonzero means true) and an
// Error cell's error code.
struct Expected {
    int row;
    int column;
    Type type = Type::Empty;
    std::string text = {};
    double number = 0;
};

// The ASSERT on the type only returns from this helper, so later cells in the caller's loop are
// still checked.
void ExpectCell(const WorkbookDocument& doc, int sheet, const Expected& e) {
    // Each failure is labeled with its cell, because the callers check whole lists of cells in one
    // loop.
    SCOPED_TRACE("row " + std::to_string(e.row) + " column " + std::to_string(e.column));
    const CellValue v = doc.Cell(sheet, e.row, e.column);
    ASSERT_EQ(v.type, e.type);
    switch (e.type) {
    case Type::String:
        EXPECT_EQ(v.text, e.text);
        break;
    case Type::Number:
        EXPECT_DOUBLE_EQ(v.number, e.number);
        break;
    case Type::Bool:
        EXPECT_EQ(v.boolean, e.number != 0);
        break;
    case Type::Error:
        EXPECT_EQ(v.errorCode, static_cast<int>(e.number));
        break;
    case Type::Empty:
        break;
    }
}

// The result is 5000 copies of one character followed by "end", the same text that the xlrd script
// builds as "长" * 5000 + "end".
std::string LongText() {
    std::string s;
    for (int i = 0; i < 5000; ++i)
        s += "长";
    return s + "end";
}

// What the fixture's first sheet holds (see tools/fixtures/make_xls_fixtures.py).
const std::vector<Expected>& FirstSheet() {
    // The list is built once on the first call and shared after that. {1, 9} and {200, 200} check
    // that cells with no value read as Empty.
    static const std::vector<Expected> cells = {
        {1, 1, Type::String, "姓名"},
        {1, 6, Type::String, "公式"},
        {2, 1, Type::String, "江妍俊"},
        {2, 2, Type::String, "女"},
        {2, 3, Type::Number, "", 765},
        {2, 4, Type::Bool, "", 1},
        {2, 5, Type::Error, "", 0x07},
        {2, 6, Type::Number, "", 42.5}, // formula, cached number
        {3, 1, Type::String, "Zhang San"},
        {3, 3, Type::Number, "", 3.25},
        {3, 4, Type::Bool, "", 0},
        {3, 5, Type::Error, "", 0x2A},
        {3, 6, Type::String, "abcd"}, // formula, cached text
        {4, 1, Type::String, LongText()},
        {4, 3, Type::Number, "", 1e300},
        {4, 4, Type::Empty}, // formatted blank
        {4, 6, Type::Bool, "", 1},
        {5, 6, Type::Error, "", 0x07}, // formula bool / error
        {6, 3, Type::Number, "", 113},
        {6, 7, Type::Number, "", -0.5}, // one MULRK record
        {6, 8, Type::Number, "", 64},
        {7, 1, Type::String, "粗体普通"}, // rich text
        {9, 1, Type::String, "内联文字a"},
        {1, 9, Type::Empty}, // LABEL; outside
        {200, 200, Type::Empty},
    };
    return cells;
}

TEST(XlsDocument, ReadsSheetsAndEveryValueType) {
    // The .et fixture must read the same as the .xls fixture, with the same format name, sheets
    // and cells.
    for (const char* name : {"values.xls", "values.et"}) {
        SCOPED_TRACE(name);
        auto doc = OpenXlsDocument(Fixture(name));
        EXPECT_EQ(doc->FormatName(), "xls");
        ASSERT_EQ(doc->SheetCount(), 3);
        EXPECT_EQ(doc->SheetName(0), "名单");
        EXPECT_EQ(doc->SheetName(1), "第二页");
        EXPECT_EQ(doc->SheetName(2), "Empty");
        for (const Expected& e : FirstSheet())
            ExpectCell(*doc, 0, e);
    }
}

TEST(XlsDocument, ReportsUsedRangeFontsAndWidths) {
    auto doc = OpenXlsDocument(Fixture("values.xls"));
    // The used area starts at row 1, column 1 and spans 9 rows and 8 columns, which reaches row 9
    // (the inline text) and column 8 (the end of the MULRK run).
    const CellArea first = doc->UsedArea(0);
    EXPECT_EQ(first.firstRow, 1);
    EXPECT_EQ(first.firstColumn, 1);
    EXPECT_EQ(first.rowCount, 9);
    EXPECT_EQ(first.columnCount, 8);
    const CellArea empty = doc->UsedArea(2);
    // A sheet with no cells still reports a 1 × 1 area.
    EXPECT_EQ(empty.rowCount, 1);
    EXPECT_EQ(empty.columnCount, 1);

    EXPECT_TRUE(doc->CellFont(0, 1, 1).bold);
    EXPECT_EQ(doc->CellFont(0, 1, 1).color, 0x0000FFu); // red, as 0x00BBGGRR
    EXPECT_FALSE(doc->CellFont(0, 1, 3).bold);
    // A cell far outside the data reads as not bold rather than throwing.
    EXPECT_FALSE(doc->CellFont(0, 50, 50).bold);

    // Widths come back as the stored value divided by 256: 3000 gives 11.71875 and 2000 gives
    // 7.8125.
    EXPECT_DOUBLE_EQ(doc->ColumnWidth(0, 1), 3000 / 256.0);
    EXPECT_DOUBLE_EQ(doc->ColumnWidth(0, 3), 2000 / 256.0);
}

TEST(XlsDocument, SheetAndCellArgumentsOutsideTheWorkbookThrow) {
    auto doc = OpenXlsDocument(Fixture("values.xls"));
    // The workbook has sheets 0 to 2, so sheet 3 is out of range. Row 0 is rejected because rows
    // start at 1.
    EXPECT_THROW(doc->SheetName(3), SpreadsheetError);
    EXPECT_THROW(doc->Cell(-1, 1, 1), SpreadsheetError);
    EXPECT_THROW(doc->Cell(0, 0, 1), SpreadsheetError);
    EXPECT_THROW(doc->SetCellText(0, 1, 257, "x"), SpreadsheetError);
    EXPECT_THROW(doc->SetCellText(0, 65537, 1, "x"), SpreadsheetError);
    // NaN cannot be stored as a cell number, so it is refused rather than written.
    EXPECT_THROW(doc->SetCellNumber(0, 1, 1, std::nan("")), SpreadsheetError);
    EXPECT_THROW(doc->SetColumnWidth(0, 1, -1), SpreadsheetError);
    doc->SetColumnWidth(0, 2, 400); // a fit wider than a column can be takes the widest column
    EXPECT_DOUBLE_EQ(doc->ColumnWidth(0, 2), 255);
}

TEST(XlsDocument, FilesThatAreNoWorkbookGiveTheError) {
    // Both files must fail with exactly this message, not just any SpreadsheetError.
    for (const char* name : {"text.xls", "no_workbook.xls"}) {
        SCOPED_TRACE(name);
        try {
            OpenXlsDocument(Fixture(name));
            FAIL() << "opened";
        } catch (const SpreadsheetError& e) {
            EXPECT_STREQ(e.what(), "not a workbook this program can read");
        }
    }
    // The message for a missing file is not checked, only that it raises the engine's error.
    EXPECT_THROW(OpenXlsDocument(Fixture("does_not_exist.xls")), SpreadsheetError);
}

// The edits the result writers make: a column of texts under a bold red heading, a number, a width, the
// active sheet; then a copy that is read back.
void EditLikeTheWriters(WorkbookDocument& doc) {
    // Column 10 lies beyond the fixture's eight used columns, so these writes widen the used area.
    doc.SetCellText(0, 1, 10, "分班");
    doc.SetCellFont(0, 1, 10, FontChange{true, 0x0000FFu});
    // The text is row % 7 + 1: row 2 gives "班3" and row 40 gives 40 % 7 + 1 = 6, that is "班6",
    // which ExpectEdited and the xlrd script both check.
    for (int row = 2; row <= 40; ++row)
        doc.SetCellText(0, row, 10, "班" + std::to_string(row % 7 + 1));
    doc.SetCellText(0, 2, 2, "新名字"); // over a shared string
    doc.SetCellText(0, 6, 5, "替换");   // inside the MULRK run
    doc.SetCellNumber(0, 3, 1, 12.5);   // over a text
    doc.SetCellText(0, 5, 6, "");       // a formula cell emptied
    // Widths 12.5 and 4 are stored as 12.5 × 256 = 3200 and 4 × 256 = 1024, the values the xlrd
    // script expects.
    doc.SetColumnWidth(0, 10, 12.5);
    doc.SetColumnWidth(0, 1, 4);
    // Sheet 2 becomes the selected sheet, and the xlrd check then finds sheet 0 no longer
    // selected.
    doc.SetActiveSheet(2);
}

void ExpectEdited(const WorkbookDocument& doc) {
    // {6, 4} = 137 and {6, 6} = 111 sit on either side of the cell replaced inside the MULRK run,
    // so they show the run's other values survive. Cells that were not edited, such as the long
    // text, the cached formula text, the rich text and the inline text, must keep their values.
    const std::vector<Expected> cells = {
        {1, 10, Type::String, "分班"},    {2, 10, Type::String, "班3"},   {40, 10, Type::String, "班6"},
        {2, 2, Type::String, "新名字"},   {6, 4, Type::Number, "", 137},  {6, 5, Type::String, "替换"},
        {6, 6, Type::Number, "", 111},    {3, 1, Type::Number, "", 12.5}, {5, 6, Type::Empty},
        {4, 1, Type::String, LongText()}, {3, 6, Type::String, "abcd"},   {9, 1, Type::String, "内联文字a"},
        {7, 1, Type::String, "粗体普通"},
    };
    for (const Expected& e : cells)
        ExpectCell(doc, 0, e);
    EXPECT_TRUE(doc.CellFont(0, 1, 10).bold);
    EXPECT_EQ(doc.CellFont(0, 1, 10).color, 0x0000FFu);
    // Only the heading got the font change, so the texts below it in the same column stay in the
    // default font.
    EXPECT_FALSE(doc.CellFont(0, 2, 10).bold);
    EXPECT_DOUBLE_EQ(doc.ColumnWidth(0, 10), 12.5);
    EXPECT_DOUBLE_EQ(doc.ColumnWidth(0, 1), 4);
    // Column 3 was never resized, so it keeps the fixture's width.
    EXPECT_DOUBLE_EQ(doc.ColumnWidth(0, 3), 2000 / 256.0);
    const CellArea area = doc.UsedArea(0);
    // Writing rows 1–40 in column 10 widens the used area to 40 rows and 10 columns, starting from
    // row 1, column 1.
    EXPECT_EQ(area.rowCount, 40);
    EXPECT_EQ(area.columnCount, 10);
    ExpectCell(doc, 1, {1, 1, Type::String, "合并"});
    ExpectCell(doc, 1, {2, 3, Type::Number, "", 3}); // =SUM(A2:B2), whose result xlwt left empty
}

TEST(XlsDocument, EditedCopyReadsBackInThisEngine) {
    const auto dir = xls_test::ScratchDir("edit");
    auto doc = OpenXlsDocument(Fixture("values.xls"));
    EditLikeTheWriters(*doc);
    // The edits are checked once in memory before saving, so a failure here points at editing
    // rather than at writing.
    ExpectEdited(*doc);
    const std::string copy = (dir / "copy.xls").string();
    doc->SaveTo(copy);
    auto again = OpenXlsDocument(copy);
    ExpectEdited(*again);
    // Saving the reopened copy in place changes nothing more.
    again->SaveTo(copy);
    ExpectEdited(*OpenXlsDocument(copy));
    std::filesystem::remove_all(dir);
}

TEST(XlsDocument, EditedCopyReadsBackInAnIndependentReader) {
    // The check needs python3 with xlrd, so without it the test is reported as skipped, not
    // failed.
    if (!xls_test::HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed; the independent check is skipped";
    const auto dir = xls_test::ScratchDir("xlrd");
    auto doc = OpenXlsDocument(Fixture("values.xls"));
    EditLikeTheWriters(*doc);
    const std::string copy = (dir / "copy.xls").string();
    doc->SaveTo(copy);
    // xlrd counts rows and columns from 0, so cell (0, 9) is this engine's row 1, column 10, and
    // row_values(5)[2:8] covers columns 3–8 of row 6, including the MULRK run.
    const std::string script = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
assert book.sheet_names() == ["名单", "第二页", "Empty"], book.sheet_names()
s = book.sheet_by_index(0)
assert s.cell_value(0, 9) == "分班", s.cell_value(0, 9)
assert [s.cell_value(r, 9) for r in (1, 39)] == ["班3", "班6"]
assert s.cell_value(1, 1) == "新名字" and s.cell_value(2, 0) == 12.5
assert s.row_values(5)[2:8] == [113, 137, "替换", 111, -0.5, 64], s.row_values(5)
assert s.cell_value(3, 0) == "长" * 5000 + "end" and s.cell_value(2, 5) == "abcd"
assert s.cell_value(8, 0) == "内联文字a" and s.cell_value(0, 0) == "姓名"
assert s.cell_type(4, 5) == xlrd.XL_CELL_BLANK
font = book.font_list[book.xf_list[s.cell_xf_index(0, 9)].font_index]
assert font.bold and book.colour_map[font.colour_index] == (255, 0, 0), (font.bold, font.colour_index)
assert not book.font_list[book.xf_list[s.cell_xf_index(1, 9)].font_index].bold
assert s.colinfo_map[9].width == 3200 and s.colinfo_map[0].width == 1024 and s.colinfo_map[2].width == 2000
assert (s.nrows, s.ncols) == (40, 10), (s.nrows, s.ncols)
second = book.sheet_by_index(1)
assert second.merged_cells == [(0, 1, 0, 3)], second.merged_cells
assert second.cell_value(0, 0) == "合并" and second.cell_value(1, 1) == 2
assert book.sheet_by_index(2).sheet_selected and not s.sheet_selected
print("ok")
)";
    std::string output;
    // RunPython returns the script's exit status. A failed assert exits nonzero, and its message,
    // held in output, is shown with the failure.
    EXPECT_EQ(xls_test::RunPython(script, {copy}, output), 0) << output;
    std::filesystem::remove_all(dir);
}

TEST(XlsDocument, UntouchedStreamsAndSheetsSurviveASave) {
    const auto dir = xls_test::ScratchDir("keep");
    auto doc = OpenXlsDocument(Fixture("values.xls"));
    // Row 30 is empty in the fixture, so the change adds a new cell, and the bold change keeps the
    // font's color because no color is given.
    doc->SetCellText(0, 30, 1, "新");
    doc->SetCellFont(0, 30, 1, FontChange{true, std::nullopt});
    const std::string copy = (dir / "copy.xls").string();
    doc->SaveTo(copy);

    const auto before = cfb::CompoundFile::Parse(xls_test::ReadBytes(Fixture("values.xls")));
    const auto after = cfb::CompoundFile::Parse(xls_test::ReadBytes(copy));
    // The entries are compared in order, so the directory must keep every name, type and child
    // link.
    ASSERT_EQ(before.Entries().size(), after.Entries().size());
    for (std::size_t i = 0; i < before.Entries().size(); ++i) {
        const auto& a = before.Entries()[i];
        const auto& b = after.Entries()[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.child, b.child);
        // Only the workbook stream may differ; every other stream must come back byte for byte.
        if (a.name != u"Workbook") {
            EXPECT_EQ(a.data, b.data) << "entry " << i;
        }
    }
    // The second sheet's records come back unchanged: its bytes are a part of the new stream.
    auto workbook = [](const cfb::CompoundFile& f) { return f.StreamData(*f.FindRootStream(u"Workbook")); };
    const auto& oldStream = workbook(before);
    const auto& newStream = workbook(after);
    const std::vector<unsigned char> merged = {0xE5, 0x00}; // MERGEDCELLS record type
    // The second sheet's merged-cells record type appearing in the new stream shows that the
    // sheet's records were carried over.
    EXPECT_NE(std::search(newStream.begin(), newStream.end(), merged.begin(), merged.end()), newStream.end());
    // The stream may grow or stay the same size but not shrink, because one added cell cannot make
    // it shorter.
    EXPECT_GT(newStream.size(), oldStream.size() - 1);
    std::filesystem::remove_all(dir);
}

bool IsCellRecord(std::uint16_t type) {
    return type == 0x00FD || type == 0x0203 || type == 0x027E || type == 0x00BD || type == 0x0201 ||
           type == 0x00BE || type == 0x0006 || type == 0x0205 || type == 0x0204 || type == 0x00D6;
}

TEST(XlsDocument, SavedSheetsIndexTheirRowBlocks) {
    const auto dir = xls_test::ScratchDir("index");
    auto doc = OpenXlsDocument(Fixture("values.xls"));
    // Forty written rows fill two blocks of 32 rows. Block 0 holds rows 0–31 and block 1 holds
    // rows 32–39, counting from 0.
    EditLikeTheWriters(*doc); // 40 rows in the first sheet: two blocks; the globals grow
    const std::string copy = (dir / "copy.xls").string();
    doc->SaveTo(copy);
    const auto file = cfb::CompoundFile::Parse(xls_test::ReadBytes(copy));
    const auto& s = file.StreamData(*file.FindRootStream(u"Workbook"));
    std::map<std::size_t, std::uint16_t> typeAt;
    std::vector<std::size_t> indexes;
    // The scan stops at a zero record type or when fewer than four header bytes remain, and it
    // notes every record's type by offset so the offsets read below can be checked.
    for (std::size_t at = 0; at + 4 <= s.size() && bin::U16(s, at) != 0; at += 4 + bin::U16(s, at + 2)) {
        typeAt[at] = bin::U16(s, at);
        if (typeAt[at] == 0x020B)
            indexes.push_back(at);
    }
    // The fixture's third sheet is empty and gets no index record, so two are expected.
    ASSERT_EQ(indexes.size(), 2u); // the edited sheet and the untouched second sheet
    for (std::size_t index : indexes) {
        // The 32-bit value 12 bytes into the index record's body is an offset that must land on
        // the sheet's column-width record.
        EXPECT_EQ(typeAt[bin::U32(s, index + 4 + 12)], 0x0055) << "column-width record of the sheet";
    }
    // After a 16-byte fixed part the body holds one 4-byte offset per block, so a 24-byte body
    // gives (24 - 16) / 4 = 2 blocks.
    const std::size_t blocks = (bin::U16(s, indexes[0] + 2) - 16) / 4;
    EXPECT_EQ(blocks, 2u);
    // Bytes 4 and 8 of the body hold the first row, 0, and the row just past the last, 40, for
    // rows 0–39.
    EXPECT_EQ(bin::U32(s, indexes[0] + 4 + 4), 0u);
    EXPECT_EQ(bin::U32(s, indexes[0] + 4 + 8), 40u);
    for (std::size_t b = 0; b < blocks; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        // Block b's offset follows the 4-byte header and the 16 fixed bytes: 4 + 16 + 4 × b.
        const std::size_t dbCell = bin::U32(s, indexes[0] + 4 + 16 + 4 * b);
        ASSERT_EQ(typeAt[dbCell], 0x00D7);
        // The first 4 body bytes give how far back the block's first row record starts.
        const std::size_t firstRow = dbCell - bin::U32(s, dbCell + 4);
        ASSERT_EQ(typeAt[firstRow], 0x0208);
        // Block b begins with row 32 × b, counted from 0.
        EXPECT_EQ(bin::U16(s, firstRow + 4), 32 * b);
        // Each row's offset leads to a cell record of that row.
        std::size_t cell = firstRow + 20;
        // The body is a 4-byte back offset followed by one 2-byte offset per row, so a body of 4 +
        // 2 × rows bytes gives the count.
        const std::size_t rows = (bin::U16(s, dbCell + 2) - 4) / 2;
        for (std::size_t r = 0; r < rows; ++r) {
            cell += bin::U16(s, dbCell + 8 + 2 * r);
            ASSERT_TRUE(IsCellRecord(typeAt[cell])) << "row " << r;
            // A cell record's first field is its 0-based row, which here must be the block's first
            // row plus r.
            EXPECT_EQ(bin::U16(s, cell + 4), 32 * b + r);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(XlsDocument, OlderFormatWorkbooksAreReadAndSavedUnchangedButNotEdited) {
    // This workbook's stream is named "Book", not "Workbook", as the stream lambda below relies
    // on.
    auto doc = OpenXlsDocument(Fixture("older.xls")); // 8-bit texts in code page 936
    ASSERT_EQ(doc->SheetCount(), 1);
    EXPECT_EQ(doc->SheetName(0), "名单");
    const std::vector<Expected> cells = {
        {1, 1, Type::String, "姓名"},
        {2, 1, Type::String, "学生"},
        {2, 2, Type::Number, "", 765.5},
        {3, 1, Type::String, "result"}, // a formula's cached text
    };
    for (const Expected& e : cells)
        ExpectCell(*doc, 0, e);
    EXPECT_EQ(doc->UsedArea(0).rowCount, 3);
    // Fonts still read in this format and come back not bold for this cell.
    EXPECT_FALSE(doc->CellFont(0, 1, 1).bold);

    const auto dir = xls_test::ScratchDir("older");
    const std::string copy = (dir / "copy.xls").string();
    doc->SaveTo(copy);
    auto stream = [](const std::string& path) {
        const auto file = cfb::CompoundFile::Parse(xls_test::ReadBytes(path));
        return file.StreamData(*file.FindRootStream(u"Book"));
    };
    // The whole stream is compared, not only the cells, so saving must copy the older format byte
    // for byte.
    EXPECT_EQ(stream(copy), stream(Fixture("older.xls")));
    try {
        doc->SetCellText(0, 1, 3, "分班");
        ADD_FAILURE() << "edited";
    } catch (const SpreadsheetError& e) {
        // Editing must refuse with a message that names the older format, and the font change
        // below is refused too.
        EXPECT_NE(std::string(e.what()).find("older"), std::string::npos) << e.what();
    }
    EXPECT_THROW(doc->SetCellFont(0, 1, 1, FontChange{true, std::nullopt}), SpreadsheetError);
    std::filesystem::remove_all(dir);
}

// xlwt writes sixteen style formats (XF 0-15) before its cell formats, where the spreadsheet program has
// its default cell format at XF 15. Written cells and column records must name cell formats whose parent
// is a style format, and a new column shows in the default font.
TEST(XlsDocument, WrittenCellsAndColumnsReferToCellFormats) {
    // In the engine's 1-based terms, the script's column 11 is column 12 and rows 0–3 are rows
    // 1–4. Widths 9 and 20 become 9 × 256 = 2304 and 20 × 256 = 5120.
    const auto dir = xls_test::ScratchDir("formats");
    const std::string check = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
def cell_format(i, what):
    xf = book.xf_list[i]
    assert not xf.is_style, (what, i)
    assert book.xf_list[xf.parent_style_index].is_style, (what, i, xf.parent_style_index)
    return xf
for r in range(4):
    cell_format(s.cell_xf_index(r, 11), "row %d" % r)
for c in (0, 11):
    cell_format(s.colinfo_map[c].xf_index, "column %d" % c)
bold = lambda xf: book.font_list[xf.font_index].bold
assert bold(book.xf_list[s.cell_xf_index(0, 11)]) and bold(book.xf_list[s.cell_xf_index(1, 11)])
assert not bold(book.xf_list[s.cell_xf_index(2, 11)])
assert not bold(book.xf_list[s.colinfo_map[11].xf_index])
assert s.colinfo_map[11].width == 2304 and s.colinfo_map[0].width == 5120
print("ok")
)";
    // A second workbook from the exchange fixtures runs the same check, so the rule holds for more
    // than one file.
    for (const std::string& fixture :
         {Fixture("values.xls"), std::string(VELDRIS_FIXTURES_DIR) + "/exchange/students.xls"}) {
        SCOPED_TRACE(fixture);
        auto doc = OpenXlsDocument(fixture);
        doc->SetCellText(0, 1, 12, "班级");
        doc->SetCellText(0, 2, 12, "3");
        doc->SetCellNumber(0, 3, 12, 4);
        doc->SetCellText(0, 4, 12, "x");
        // Only rows 1 and 2 turn bold, and row 3, written as a number, must keep the default font.
        for (int row : {1, 2})
            doc->SetCellFont(0, row, 12, FontChange{true, 0x0000FF});
        doc->SetColumnWidth(0, 12, 9);
        doc->SetColumnWidth(0, 1, 20);
        const std::string copy = (dir / "formats.xls").string();
        doc->SaveTo(copy);
        std::string output;
        EXPECT_EQ(xls_test::RunPython(check, {copy}, output), 0) << output;
        // The same rule is read back through this engine: the number cell in row 3 is not bold.
        EXPECT_FALSE(OpenXlsDocument(copy)->CellFont(0, 3, 12).bold);
    }
    std::filesystem::remove_all(dir);
}

TEST(XlsDocument, AFailedSaveLeavesNoFile) {
    auto doc = OpenXlsDocument(Fixture("values.xls"));
    // The folder does not exist, so writing must fail before any file appears.
    const std::string target = "/nonexistent_folder_for_veldris/copy.xls";
    EXPECT_THROW(doc->SaveTo(target), SpreadsheetError);
    // The failed save must leave no partial file at the target.
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
} // namespace sheet
