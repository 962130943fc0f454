// One budget for all parts of an .xlsx workbook: blanks between elements are charged but not kept, and a
// workbook whose parts together go beyond the budget is refused before the rest of it is read. The
// verdicts rest on the engine's own counts, with budgets small enough for small packages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xlsx/xlsx_budget.h"
#include "spreadsheet/xlsx/xlsx_document.h"
#include "spreadsheet/xlsx/xlsx_part_filter.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet::SpreadsheetError;
using sheet::SpreadsheetErrorKind;
using sheet::xlsx::PartFilter;
using sheet::xlsx::WorkbookBudget;
using sheet_test::TempFolder;

// The part fed whole, or one byte at a time; the workbook's budget counts what the part was charged.
sheet_test::ThinnedPart Thin(const std::string& xml, bool worksheet, bool bytewise) {
    sheet_test::ThinnedPart out = sheet_test::ThinPart(xml, worksheet, bytewise);
    EXPECT_EQ(out.budgetBytes, out.share.bytes);
    EXPECT_EQ(out.budgetNodes, out.share.nodes);
    return out;
}

TEST(XlsxBudget, BlanksBetweenElementsAreChargedButNotKept) {
    const std::string longBlanks(PartFilter::kMaxKeptBlanks + 1, ' ');
    const struct {
        const char* what;
        std::string xml;
        std::string kept;
        std::uint64_t nodes; // elements, attributes and texts kept
    } cases[] = {
        {"between elements", "<a>\n  <b x=\"1\" y='2'/>\r\n\t<c/> </a>\n", "<a><b x=\"1\" y='2'/><c/></a>",
         5},
        {"after the declaration", "<?xml version=\"1.0\"?>\n<a/>", "<?xml version=\"1.0\"?><a/>", 1},
        {"the whole content of an element", "<r><t> </t><t>\t\n</t></r>", "<r><t> </t><t>\t\n</t></r>", 5},
        {"around a text", "<t>  a b  </t>", "<t>  a b  </t>", 2},
        {"before a text after an end tag", "<r><x/>  a</r>", "<r><x/>a</r>", 3},
        {"longer than any cell", "<t>" + longBlanks + "</t>", "<t></t>", 1},
        {"a text after long blanks", "<t>" + longBlanks + "a</t>", "<t>a</t>", 2},
        {"beside a comment (a node too)", "<t> <!--c--> </t>", "<t> <!--c--> </t>", 4},
        {"around character data", "<t> <![CDATA[x]]> </t>", "<t> <![CDATA[x]]> </t>", 3},
    };
    for (const auto& c : cases) {
        for (const bool bytewise : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bytewise ? ", byte by byte" : ""));
            const sheet_test::ThinnedPart thinned = Thin(c.xml, false, bytewise);
            EXPECT_EQ(thinned.xml, c.kept);
            EXPECT_EQ(thinned.share.bytes, c.xml.size());
            EXPECT_EQ(thinned.share.nodes, c.nodes);
        }
    }
    // A worksheet's empty cells and rows cost nothing; a reference the filter adds counts.
    const sheet_test::ThinnedPart sheet =
        Thin("<worksheet><sheetData>\n<row r=\"1\">\n<c r=\"A1\"/>\n<c><v>1</v></c>\n</row>\n"
             "<row r=\"2\"/>\n</sheetData></worksheet>",
             true, false);
    EXPECT_EQ(sheet.xml, "<worksheet><sheetData><![CDATA[<row r=\"1\"><c r=\"B1\"><v>1</v></c></row>]]>"
                         "</sheetData></worksheet>");
    EXPECT_EQ(sheet.share.nodes, 8u);
}

// A workbook of sheets, each holding one cell and the blanks given around it; a sheet of the text "<"
// is damaged.
std::string Package(const TempFolder& folder, const std::vector<std::string>& sheets) {
    const std::string path = folder / "budget.xlsx";
    sheet_test::WriteSheetsPackage(path, static_cast<int>(sheets.size()), [&](int n) -> const std::string& {
        return sheets[static_cast<std::size_t>(n - 1)];
    });
    return sheet_test::ReadBytes(path);
}

std::string PaddedSheet(std::size_t blanks, int value) {
    const std::string padding(blanks, ' ');
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + padding +
           "<sheetData>" + padding + "<row r=\"1\">" + padding + "<c r=\"A1\"><v>" + std::to_string(value) +
           "</v></c></row></sheetData></worksheet>";
}

TEST(XlsxBudget, OneBudgetForAllPartsRefusesBeforeTheRestIsRead) {
    TempFolder folder;
    // Three sheets of some 390,000 bytes each, then a damaged one: two sheets fit a budget of a megabyte,
    // three do not, and the damaged sheet is never read.
    const std::string padded =
        Package(folder, {PaddedSheet(130000, 1), PaddedSheet(130000, 2), PaddedSheet(130000, 3), "<"});
    try {
        sheet::OpenXlsxDocumentFromBytes(padded, WorkbookBudget(1 << 20));
        FAIL() << "opened";
    } catch (const SpreadsheetError& error) {
        EXPECT_EQ(error.Kind(), SpreadsheetErrorKind::TooLarge) << error.what();
        EXPECT_NE(std::string(error.what()).find("xl/worksheets/sheet3.xml"), std::string::npos)
            << error.what();
    }
    // The same on the nodes: twenty cells a sheet (85 nodes), a budget that two sheets and the workbook's
    // parts do not fill and three do.
    std::string cells;
    for (int column = 1; column <= 20; ++column)
        cells += "<c r=\"" + sheet::FormatCellRef(1, column) + "\"><v>1</v></c>";
    const std::string sheet20 =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row r=\"1\">" +
        cells + "</row></sheetData></worksheet>";
    try {
        sheet::OpenXlsxDocumentFromBytes(Package(folder, {sheet20, sheet20, sheet20, "<"}),
                                         WorkbookBudget(WorkbookBudget::kMaxBytes, 250));
        FAIL() << "opened";
    } catch (const SpreadsheetError& error) {
        EXPECT_EQ(error.Kind(), SpreadsheetErrorKind::TooLarge) << error.what();
        EXPECT_NE(std::string(error.what()).find("xl/worksheets/sheet3.xml"), std::string::npos)
            << error.what();
    }

    // Within the workbook's own budget the padded sheets open, and a saved sheet means what it meant.
    const std::string fits =
        Package(folder, {PaddedSheet(130000, 1), PaddedSheet(130000, 2), PaddedSheet(130000, 3)});
    auto doc = sheet::OpenXlsxDocumentFromBytes(fits);
    ASSERT_EQ(doc->SheetCount(), 3);
    EXPECT_EQ(doc->Cell(2, 1, 1).number, 3);
    doc->SetCellText(1, 1, 2, "added");
    doc->SaveTo(folder / "saved.xlsx");
    const auto back = sheet::OpenXlsxDocument(folder / "saved.xlsx");
    EXPECT_EQ(back->Cell(1, 1, 1).number, 2);
    EXPECT_EQ(back->Cell(1, 1, 2).text, "added");
}

} // namespace
