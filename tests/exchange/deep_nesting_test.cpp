// Elements nested deeper than a part may hold are refused when the list is read, by a message that names the
// part and the line; a list nested as deep as a part may hold is read and saved with its nesting as it was.
// Each place where a file may nest elements the engine keeps only to write them back: inside a row, the
// sheet's and the styles' extensions, a shared string and the workbook part.
#include <gtest/gtest.h>

#include <string>

#include "exchange/list_readers.h"
#include "exchange/save_result_as.h"
#include "exchange_test_env.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "spreadsheet/document/document_opener.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xml/xml_stream.h"
#include "spreadsheet/zip/zip_package.h"
#include "spreadsheet_test_support.h"

namespace {

using exchange_test::ExchangeTest;
using sheet::xlsx::XmlStream;

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Where the nesting lies: the part, and the depth of its first element (the part's root being at depth 1).
enum class Place { Row, SheetExtension, StylesExtension, SharedString, Workbook, ContentTypes };
struct PlaceCase {
    Place place;
    const char* part;
    int firstDepth;
};
constexpr PlaceCase kPlaces[] = {
    {Place::Row, "xl/worksheets/sheet1.xml", 4},  {Place::SheetExtension, "xl/worksheets/sheet1.xml", 4},
    {Place::StylesExtension, "xl/styles.xml", 4}, {Place::SharedString, "xl/sharedStrings.xml", 3},
    {Place::Workbook, "xl/workbook.xml", 2},      {Place::ContentTypes, "[Content_Types].xml", 2},
};

// levels elements nested in one another, on a line of their own (line 2 of the part).
std::string Nest(int levels) {
    std::string xml = "\n";
    xml.reserve(static_cast<std::size_t>(levels) * 7 + 2);
    for (int i = 0; i < levels; ++i)
        xml += "<x>";
    for (int i = 0; i < levels; ++i)
        xml += "</x>";
    return xml + "\n";
}

// A list of three students with nest at the place.
void WriteList(const std::string& path, Place place, const std::string& nest) {
    const std::string root = std::string(" xmlns=\"") + kMain + "\"";
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    for (int row = 2; row <= 4; ++row) {
        const std::string n = std::to_string(row);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(row) + "</v></c>" +
                "<c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string(5 + row % 2) + "</v></c>" +
                (place == Place::Row && row == 3 ? nest : "") + "</row>";
    }
    const std::string sheet =
        "<worksheet" + root + "><sheetData>" + rows + "</sheetData>" +
        (place == Place::SheetExtension ? "<extLst><ext uri=\"{1}\">" + nest + "</ext></extLst>" : "") +
        "</worksheet>";
    std::string strings = "<sst" + root + "><si><t>姓名</t></si><si><t>性别</t></si>";
    for (int row = 2; row <= 4; ++row)
        strings += "<si><t>学生" + std::to_string(row) + "</t>" +
                   (place == Place::SharedString && row == 2 ? nest : "") + "</si>";
    strings += "<si><t>男</t></si><si><t>女</t></si></sst>";
    const std::string styles =
        "<styleSheet" + root +
        "><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
        "<borders count=\"1\"><border/></borders><cellStyleXfs count=\"1\"><xf/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf/></cellXfs>" +
        (place == Place::StylesExtension ? "<extLst><ext uri=\"{1}\">" + nest + "</ext></extLst>" : "") +
        "</styleSheet>";
    sheet_test::WriteSheetsPackage(
        path, 1, [&](int) -> const std::string& { return sheet; },
        {{"sharedStrings", "sharedStrings.xml", strings}, {"styles", "styles.xml", styles}},
        place == Place::Workbook ? nest : "",
        [&](std::string types) {
            return place == Place::ContentTypes ? types.insert(types.rfind("</Types>"), nest) : types;
        });
}

// Nested as deep as a part may hold, the list is read and saved, and its copy keeps the nesting.
TEST_F(ExchangeTest, AListNestedAsDeepAsAPartMayHoldIsReadAndSavedWithItsNesting) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.part + std::string(" from depth ") + std::to_string(c.firstDepth));
        const std::string target = Path("saved" + std::to_string(static_cast<int>(c.place)) + ".xlsx");
        const std::string nest = Nest(XmlStream::kMaxDepth - c.firstDepth + 1);
        const std::string list = Path("deep.xlsx");
        WriteList(list, c.place, nest);
        ASSERT_EQ(ReadExcelList(list), 0) << testing::PrintToString(MessageTexts());
        ASSERT_EQ(thePlacementModel.m_nStudentCount, 3);
        exchange_test::PlaceEveryStudent(2);
        ui.saveAnswer = target;
        ASSERT_EQ(SaveResultAs(nullptr), 0) << testing::PrintToString(MessageTexts());

        const sheet::ZipReader zip(exchange_test::ReadBytes(target));
        const int part = zip.Find(c.part);
        ASSERT_GE(part, 0);
        // The innermost element is written as an empty one, unless the part keeps the element as the file
        // spells it (the items of the shared strings).
        const int levels = XmlStream::kMaxDepth - c.firstDepth + 1;
        std::string saved;
        for (int i = 1; i < levels; ++i)
            saved += "<x>";
        saved += "<x/>";
        for (int i = 1; i < levels; ++i)
            saved += "</x>";
        const std::string xml = zip.Read(part);
        EXPECT_TRUE(xml.find(saved) != std::string::npos ||
                    xml.find(nest.substr(1, nest.size() - 2)) != std::string::npos);
        const auto copy = sheet::OpenWorkbookFile(target);
        EXPECT_EQ(copy->Cell(0, 3, 1).text, "学生3");
        EXPECT_EQ(copy->Cell(0, 3, 3).number, 2);
        messages->Clear();
    }
}

// One level deeper, or as deep as the file that made a save exhaust the stack (100,000 levels), the read
// refuses the list by a message that names the part and the line of the tag that goes beyond, before a tree
// of it is built.
TEST_F(ExchangeTest, AListNestedDeeperThanAPartMayHoldIsRefusedNamingThePartAndLine) {
    for (const PlaceCase& c : kPlaces) {
        for (const int depth : {XmlStream::kMaxDepth + 1, 100'000}) {
            SCOPED_TRACE(c.part + std::string(" to depth ") + std::to_string(depth));
            const std::string list = Path("deeper.xlsx");
            WriteList(list, c.place, Nest(depth - c.firstDepth + 1));
            try {
                sheet::OpenWorkbookFile(list);
                ADD_FAILURE() << "opened";
            } catch (const sheet::SpreadsheetError& error) {
                EXPECT_EQ(error.Kind(), sheet::SpreadsheetErrorKind::TooLarge) << error.what();
                ASSERT_NE(error.PartPlace(), nullptr) << error.what();
                EXPECT_EQ(error.PartPlace()->part, c.part);
                EXPECT_EQ(error.PartPlace()->line, 2u);
                EXPECT_NE(std::string(error.what()).find("nested more than 256 deep"), std::string::npos)
                    << error.what();
            }
            EXPECT_NE(ReadExcelList(list), 0);
            const std::vector<std::string> texts = MessageTexts();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.part), std::string::npos) << texts[0];
            EXPECT_NE(platform::CodePageToUtf8(texts[0]).find("元素嵌套超过256层"), std::string::npos)
                << texts[0];
            EXPECT_EQ(thePlacementModel.m_nStudentCount, 0);
            messages->Clear();
        }
    }
}

} // namespace
