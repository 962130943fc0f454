// A damaged workbook is refused by a message that names what the engine knows of the damage: the part (or
// sheet), the cause, and the cell where there is one. Workbooks each damaged in one place, of both formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/spreadsheet/compound_file.h"
#include "platform/spreadsheet/workbook_document.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet::SpreadsheetError;
using sheet::SpreadsheetErrorKind;
using sheet_test::TempFolder;

// The error opening the workbook and reading every cell of its first sheet's first rows raises.
std::string DamageSaid(const std::function<std::unique_ptr<sheet::WorkbookDocument>()>& open) {
    try {
        const auto doc = open();
        for (int row = 1; row <= 4; ++row) {
            for (int column = 1; column <= 4; ++column) {
                doc->Cell(0, row, column);
            }
        }
    } catch (const SpreadsheetError& e) {
        EXPECT_EQ(e.Kind(), SpreadsheetErrorKind::Damaged) << e.what();
        return e.what();
    }
    ADD_FAILURE() << "the workbook was read";
    return {};
}

std::string Worksheet(const std::string& rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

TEST(DamagedMessages, AnXlsxWorkbookIsRefusedWithThePartTheCauseAndTheCell) {
    const std::string good = Worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const struct {
        const char* what;
        std::string sheet;
        std::vector<sheet_test::WorkbookPart> parts;
        std::vector<std::string> said;
    } cases[] = {
        {"rows out of order",
         Worksheet("<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"),
         {},
         {"xl/worksheets/sheet1.xml", "row 2 comes after row 3"}},
        {"cells out of order",
         Worksheet("<row r=\"2\"><c r=\"C2\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>"),
         {},
         {"xl/worksheets/sheet1.xml", "cell B2 comes after cell C2"}},
        {"cells out of order in a row with a formula",
         Worksheet("<row r=\"2\"><c r=\"C2\"><f>1+1</f><v>2</v></c><c r=\"B2\"><f>1+2</f><v>3</v></c></row>"),
         {},
         {"xl/worksheets/sheet1.xml", "cell B2 comes after cell C2"}},
        {"a cell of another row",
         Worksheet("<row r=\"2\"><c r=\"B3\"><f>1+1</f><v>2</v></c></row>"),
         {},
         {"xl/worksheets/sheet1.xml", "bad cell reference B3 in row 2"}},
        {"styles that are no style sheet",
         good,
         {{"styles", "styles.xml", "<notStyles/>"}},
         {"xl/styles.xml", "not a style sheet"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder / "list.xlsx";
        sheet_test::WriteSheetsPackage(
            path, 1, [&c](int) -> const std::string& { return c.sheet; }, c.parts);
        const std::string said = DamageSaid([&path] { return sheet::OpenXlsxDocument(path); });
        for (const std::string& part : c.said) {
            EXPECT_NE(said.find(part), std::string::npos) << said;
        }
    }
}

// An entry of the package whose compressed data was changed: the entry and why it cannot be read.
TEST(DamagedMessages, AnXlsxEntryThatCannotBeInflatedIsNamedWithItsCause) {
    TempFolder folder;
    const std::string path = folder / "list.xlsx";
    std::string rows;
    for (int row = 1; row <= 200; ++row) {
        rows += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
                std::to_string(row * 7919 % 1000) + "</v></c></row>";
    }
    const std::string sheet = Worksheet(rows);
    sheet_test::WriteSheetsPackage(path, 1, [&sheet](int) -> const std::string& { return sheet; });
    std::string bytes = sheet_test::ReadBytes(path);
    const std::string name = "xl/worksheets/sheet1.xml";
    const std::size_t local = bytes.find(name); // the local header's name comes first
    ASSERT_NE(local, std::string::npos);
    for (std::size_t at = local + name.size() + 40; at < local + name.size() + 48; ++at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    }
    sheet_test::WriteBytes(path, bytes);
    const std::string said = DamageSaid([&path] { return sheet::OpenXlsxDocument(path); });
    EXPECT_NE(said.find("entry " + name + ": its "), std::string::npos) << said;
}

// formulas_tie.xls (sheet 成绩, 甲 in A2 as a shared string) with its workbook stream changed by edit.
std::string DamagedXls(const TempFolder& folder,
                       const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    const std::string bytes = sheet_test::ReadBytes(sheet_test::Fixture("formulas_tie.xls"));
    auto file = sheet::cfb::CompoundFile::Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const std::size_t stream = *file.FindRootStream(u"Workbook");
    std::vector<std::uint8_t> data = file.StreamData(stream);
    edit(data);
    file.SetStreamData(stream, data);
    const auto out = file.Serialize();
    const std::string path = folder / "damaged.xls";
    sheet_test::WriteBytes(path, std::string(out.begin(), out.end()));
    return path;
}

// The data of the first record of a type in the workbook stream.
std::uint8_t* RecordData(std::vector<std::uint8_t>& stream, unsigned type,
                         const std::function<bool(const std::uint8_t*)>& wanted) {
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const unsigned t = stream[at] | stream[at + 1] << 8;
        const std::size_t size = stream[at + 2] | stream[at + 3] << 8;
        if (t == type && wanted(&stream[at + 4])) {
            return &stream[at + 4];
        }
        at += 4 + size;
    }
    ADD_FAILURE() << "no record of type " << type;
    static std::uint8_t none[16];
    return none;
}

TEST(DamagedMessages, AnXlsWorkbookIsRefusedWithTheSheetTheCauseAndTheCell) {
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> edit;
        std::vector<std::string> said;
    } cases[] = {
        {"a cell's shared string that does not exist",
         [](std::vector<std::uint8_t>& s) {
             // LABELSST of A2 (row 1, column 0 from 0): its string index becomes 9999.
             std::uint8_t* d =
                 RecordData(s, 0x00FD, [](const std::uint8_t* d) { return d[0] == 1 && d[2] == 0; });
             d[6] = 0x0F, d[7] = 0x27, d[8] = 0, d[9] = 0;
         },
         {"shared string 9999", "成绩!A2"}},
        {"a sheet listed where none starts",
         [](std::vector<std::uint8_t>& s) {
             std::uint8_t* d = RecordData(s, 0x0085, [](const std::uint8_t*) { return true; });
             d[0] = 0x01, d[1] = 0x01, d[2] = 0, d[3] = 0;
         },
         {"sheet 成绩 at byte 257", "where no sheet starts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = DamagedXls(folder, c.edit);
        const std::string said = DamageSaid([&path] { return sheet::OpenXlsDocument(path); });
        for (const std::string& part : c.said) {
            EXPECT_NE(said.find(part), std::string::npos) << said;
        }
    }
}

} // namespace
