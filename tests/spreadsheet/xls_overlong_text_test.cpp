// An .xls cell whose text is longer than a cell may hold (32,767 characters) is refused when the workbook
// is read, by its sheet and cell. The spreadsheet program writes no such file; one is made here from a
// workbook whose shared strings end with a text of 32,767 letters and a one-letter text: the long text's
// count is raised by one and the table counted without the short text, so that the long text ends with the
// first byte of the short one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xls/biff8_workbook.h"
#include "spreadsheet/xls/compound_file.h"
#include "xls_test_support.h"

namespace sheet {
namespace {

// values.xls with the long text in C41 of its first sheet; longer: one letter longer than a cell holds.
std::string WriteLongText(const std::string& path, bool longer) {
    cfb::CompoundFile file = cfb::CompoundFile::Parse(xls_test::ReadBytes(xls_test::Fixture("values.xls")));
    const std::size_t stream = *file.FindRootStream(u"Workbook");
    biff::Biff8Workbook book = biff::Biff8Workbook::Parse(file.StreamData(stream));
    book.SetCellText(0, 40, 2, std::u16string(kMaxCellTextUnits, u'x'));
    book.SetCellText(0, 41, 2, u"y");
    book.SetCellNumber(0, 41, 2, 1); // the short text stays in the table, used by no cell
    bin::Bytes data = book.Serialize();
    if (longer) {
        const std::uint8_t head[] = {0xFF, 0x7F, 0x00, 'x'}; // 32,767 characters of one byte each
        const auto at = std::search(data.begin(), data.end(), std::begin(head), std::end(head));
        if (at == data.end())
            return "no long text";
        at[0] = 0x00;
        at[1] = 0x80;
        // The SST record's count of distinct texts leaves the short one out.
        std::size_t offset = 0;
        while (offset + 4 <= data.size() && bin::U16(data, offset) != 0x00FC)
            offset += 4 + bin::U16(data, offset + 2);
        if (offset + 12 > data.size())
            return "no shared strings";
        bin::Put32(data, offset + 8, bin::U32(data, offset + 8) - 1);
    }
    file.SetStreamData(stream, std::move(data));
    const bin::Bytes bytes = file.Serialize();
    xls_test::WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return "";
}

TEST(XlsOverlongText, ATextLongerThanACellMayHoldIsRefusedByItsSheetAndCell) {
    const auto dir = xls_test::ScratchDir("overlong");
    const std::string fits = (dir / "fits.xls").string();
    const std::string longer = (dir / "longer.xls").string();
    ASSERT_EQ(WriteLongText(fits, false), "");
    ASSERT_EQ(WriteLongText(longer, true), "");

    const auto doc = OpenXlsDocument(fits);
    EXPECT_EQ(doc->Cell(0, 41, 3).text, std::string(kMaxCellTextUnits, 'x'));
    const std::string sheetName = doc->SheetName(0);
    try {
        OpenXlsDocument(longer);
        ADD_FAILURE() << "the workbook was read";
    } catch (const SpreadsheetError& error) {
        EXPECT_EQ(error.Kind(), SpreadsheetErrorKind::TextTooLong) << error.what();
        ASSERT_NE(error.FormulaCell(), nullptr);
        EXPECT_EQ(error.FormulaCell()->sheet, sheetName);
        EXPECT_EQ(error.FormulaCell()->cell, "C41");
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace sheet
