// The 8-bit texts of a workbook in the older format, in code page 936, read as GB18030 reads them where
// GBK has no character: codes that GBK leaves out (FE 9F, A2 E3) are the characters they stand for, not "?".
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xls/compound_file.h"
#include "spreadsheet_test_support.h"

namespace sheet {
namespace {

using sheet_test::Fixture;

// Writes to path the older workbook with the GBK bytes of 学生 (a cell's text) replaced by replacement,
// four bytes as well.
void WriteOlderWithText(const std::string& path, const std::string& replacement) {
    const std::string bytes = sheet_test::ReadBytes(Fixture("older.xls"));
    auto file = cfb::CompoundFile::Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const std::size_t stream = *file.FindRootStream(u"Book");
    std::vector<std::uint8_t> data = file.StreamData(stream);
    const std::vector<std::uint8_t> student = {0xD1, 0xA7, 0xC9, 0xFA};
    const auto at = std::search(data.begin(), data.end(), student.begin(), student.end());
    ASSERT_NE(at, data.end());
    std::copy(replacement.begin(), replacement.end(), at);
    file.SetStreamData(stream, std::move(data));
    const auto out = file.Serialize();
    sheet_test::WriteBytes(path, std::string(out.begin(), out.end()));
}

TEST(XlsOlderText, CodesBeyondGbkReadAsTheirCharacters) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"FE 9F", "\xFE\x9F\xC3\xF7", "䶮明"},
        {"A2 E3", "\xA2\xE3\xC0\xEE", "€李"},
    };
    sheet_test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "older.xls";
        ASSERT_NO_FATAL_FAILURE(WriteOlderWithText(path, c.bytes));
        const auto doc = OpenXlsDocument(path);
        const CellValue value = doc->Cell(0, 2, 1);
        ASSERT_EQ(value.type, CellValue::Type::String);
        EXPECT_EQ(value.text, c.text);
    }
}

} // namespace
} // namespace sheet
