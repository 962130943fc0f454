// The workbook readers' walk over a sheet asks only for the cells the sheet stores with a value: a used
// range stretched to the sheet's far corner by one cell, by a formatted empty cell or by a dimension that
// claims the whole sheet costs no more to read than the list without it. The walk runs on the real engine
// through wrappers that count every cell it asks for and refuse to hand out more than the sheet stores.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "exchange/list_readers.h"
#include "exchange/workbook_sheet_reader.h"
#include "exchange_test_env.h"
#include "placement/placement_model.h"
#include "shell/model/result_list.h"
#include "spreadsheet/document/document_opener.h"
#include "spreadsheet/document/workbook_document.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::RunPython;

// How many cells the walk asked for, and how many it may ask for before the wrapper refuses.
long g_cellsAsked = 0;
long g_cellsAllowed = 0;

class CCountingRange : public CExcelRange {
public:
    using CExcelRange::CExcelRange;
    VARIANT GetItem(const VARIANT& row, const VARIANT& column) {
        if (++g_cellsAsked > g_cellsAllowed)
            throw std::runtime_error("the reader asked for more cells than the sheet stores");
        return CExcelRange::GetItem(row, column);
    }
};

struct CountingFamily : ExcelFamily {
    using Range = CCountingRange;
};

// The cells of a sheet that hold a value other than an empty text, within its used range (a small one).
int ValueCells(const sheet::WorkbookDocument& doc, int sheet) {
    const sheet::CellArea area = doc.UsedArea(sheet);
    int count = 0;
    for (int row = area.firstRow; row < area.firstRow + area.rowCount; ++row) {
        for (int column = area.firstColumn; column < area.firstColumn + area.columnCount; ++column) {
            const sheet::CellValue value = doc.Cell(sheet, row, column);
            const bool emptyText = value.type == sheet::CellValue::Type::String && value.text.empty();
            count += value.type != sheet::CellValue::Type::Empty && !emptyText ? 1 : 0;
        }
    }
    return count;
}

// What the walk read of a sheet.
struct SheetRead {
    bool read = false;
    CListReadState state;
    CCellRows rows;
};

SheetRead WalkSheet(const std::string& path, int sheetNumber) {
    SheetRead result;
    const VARIANT o = VariantOmitted();
    CExcelApplication app;
    app.CreateDispatch("Excel.Application");
    CExcelWorkbooks books;
    books.AttachDispatch(app.GetWorkbooks());
    CExcelWorkbook book;
    book.AttachDispatch(ExcelFamily::Open(books, path));
    CExcelWorksheets sheets;
    sheets.AttachDispatch(book.GetWorksheets());
    CExcelWorksheet sheet;
    sheet.AttachDispatch(sheets.GetItem(VariantI2(static_cast<short>(sheetNumber))));
    result.read = ReadListSheet<CountingFamily>(sheet, result.state, result.rows);
    book.Close(o, VariantText(path), o);
    books.Close();
    app.Quit();
    return result;
}

using WorkbookSheetWalk = ExchangeTest;

TEST_F(WorkbookSheetWalk, AUsedRangeStretchedToTheFarCornerCostsOnlyTheCellsTheSheetStores) {
    enum class Far { ValueCell, FormattedCell, Dimension };
    struct Case {
        const char* name;
        const char* fixture;
        Far far;
        int lastRow;
        int lastColumn;
    };
    const Case cases[] = {
        {"value at XFD1048576", "students.xlsx", Far::ValueCell, 1048576, 16384},
        {"formatted empty XFD1048576", "students.xlsx", Far::FormattedCell, 1048576, 16384},
        {"dimension A1:XFD1048576", "students.xlsx", Far::Dimension, 0, 0},
        {"value at IV65536", "students.xls", Far::ValueCell, 65536, 256},
        {"formatted empty IV65536", "students.xls", Far::FormattedCell, 65536, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string("far_") + std::to_string(&c - cases) + "_" + c.fixture);
        int stored = 0;
        int listRows = 0;
        int sheet = 0;
        {
            auto doc = sheet::OpenWorkbookFile(CopyFixture(c.fixture));
            while (doc->UsedArea(sheet).rowCount < 2 || doc->UsedArea(sheet).columnCount < 2)
                ++sheet;
            stored = ValueCells(*doc, sheet);
            listRows = doc->UsedArea(sheet).rowCount - 1;
            if (c.far == Far::ValueCell) {
                doc->SetCellText(sheet, c.lastRow, c.lastColumn, "far");
                ++stored;
            } else if (c.far == Far::FormattedCell) {
                doc->SetCellFont(sheet, c.lastRow, c.lastColumn, sheet::FontChange{true, {}});
            }
            doc->SaveTo(path);
        }
        if (c.far == Far::Dimension) {
            ASSERT_EQ(RunPython("import sys, zipfile, re\n"
                                "src = zipfile.ZipFile(sys.argv[1])\n"
                                "out = zipfile.ZipFile(sys.argv[1] + '.new', 'w', zipfile.ZIP_DEFLATED)\n"
                                "for item in src.infolist():\n"
                                "    data = src.read(item.filename)\n"
                                "    if item.filename == 'xl/worksheets/sheet1.xml':\n"
                                "        data, n = re.subn(rb'<dimension ref=\"[^\"]*\"/>',\n"
                                "                          b'<dimension ref=\"A1:XFD1048576\"/>', data)\n"
                                "        assert n == 1\n"
                                "    out.writestr(item, data)\n"
                                "out.close()\n"
                                "import os\nos.replace(sys.argv[1] + '.new', sys.argv[1])\n",
                                {path}),
                      "");
        }
        g_cellsAsked = 0;
        g_cellsAllowed = stored;
        SheetRead read;
        ASSERT_NO_THROW(read = WalkSheet(path, sheet + 1));
        ASSERT_TRUE(read.read);
        EXPECT_EQ(g_cellsAsked, stored);
        // Every row of the used range is a data row; the empty ones are skipped for want of a name and a
        // sex, as any empty row of a list is.
        const int dataRows = c.far == Far::Dimension ? listRows : c.lastRow - 1;
        EXPECT_EQ(read.state.rowsRead, dataRows);
        EXPECT_EQ(read.rows.GetRowCount(), dataRows);
        EXPECT_EQ(read.state.studentCount, 3);
        EXPECT_EQ(read.state.skipped.GetSize(), dataRows - 3 - 1); // one row takes no part
        EXPECT_EQ(read.state.ColumnCount(), c.far == Far::Dimension ? 6 : c.lastColumn);
        EXPECT_EQ(read.rows.GetCell(0, 2), Cp("张三"));
        if (c.far == Far::ValueCell) {
            EXPECT_EQ(read.rows.GetCell(dataRows - 1, c.lastColumn + 1), "far");
        }
    }
}

// A list whose rows reach from column A to the last column would hold more cells than a list may, counted
// as the list keeps them: the read is refused before any row is held, and the previous list stays.
TEST_F(WorkbookSheetWalk, AListWiderAndLongerThanAListMayHoldIsRefusedAndThePreviousListStays) {
    ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    const std::string path = Path("wide.xlsx");
    {
        auto doc = sheet::OpenWorkbookFile(CopyFixture("students.xlsx"));
        // 12,300 rows of 16,384 columns and two more: 201.5 million cells.
        for (int row = 8; row <= 12300; ++row) {
            doc->SetCellText(0, row, 1, "a");
            doc->SetCellText(0, row, 16384, "z");
        }
        doc->SaveTo(path);
    }
    messages->Clear();
    ui.sheetAnswer = 0;
    EXPECT_EQ(ReadExcelList(path), -1);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  Cp("工作表太大,无法读取:名单不能超过2亿个单元格(每行算到最后一个有内容的"
                                     "单元格,另加两个).原来的名单没有改变.")}));
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 3);
    EXPECT_EQ(GetResultList().GetItemCount(), 6);
    EXPECT_EQ(ui.progressStarts, 1); // the text list's
    EXPECT_EQ(ui.settingFlows, 1);
}

} // namespace
