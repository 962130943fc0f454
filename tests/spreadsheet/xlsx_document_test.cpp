#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/formula/parse/formula_shift.h"
#include "spreadsheet/xlsx/xlsx_document.h"
#include "spreadsheet/xml/xml_stream.h"
#include "spreadsheet/zip/zip_package.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet::CellValue;
using sheet_test::Fixture;
using sheet_test::TempFolder;

// Cell contents of values.xlsx, sheet 1, as the spreadsheet program's Value2 gives them.
TEST(XlsxDocument, ReadsEveryKindOfCell) {
    const auto doc = sheet::OpenXlsxDocument(Fixture("values.xlsx"));
    ASSERT_EQ(doc->FormatName(), "xlsx");
    struct Case {
        int row, column;
        CellValue::Type type;
        std::string text;
        double number;
    };
    const Case cases[] = {
        {1, 1, CellValue::Type::String, "姓名", 0},     // shared string
        {1, 7, CellValue::Type::String, "两倍", 0},     // inline string
        {2, 3, CellValue::Type::Number, "", 90.5},      // number
        {2, 4, CellValue::Type::Number, "", 40242},     // date: its serial number
        {4, 3, CellValue::Type::Number, "", 1e-7},      // tiny number
        {2, 7, CellValue::Type::Number, "", 181},       // formula: the cached result
        {3, 6, CellValue::Type::String, "rich", 0},     // rich text: the runs joined
        {4, 6, CellValue::Type::String, "in\rline", 0}, // escaped control character
        {4, 4, CellValue::Type::Empty, "", 0},          // no cell
        {9, 30, CellValue::Type::Empty, "", 0},         // beyond the used range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        const CellValue value = doc->Cell(0, c.row, c.column);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.text, c.text);
        EXPECT_DOUBLE_EQ(value.number, c.number);
    }
    EXPECT_EQ(doc->Cell(0, 2, 5).type, CellValue::Type::Bool);
    EXPECT_TRUE(doc->Cell(0, 2, 5).boolean);
    EXPECT_FALSE(doc->Cell(0, 3, 5).boolean);
    EXPECT_EQ(doc->Cell(0, 2, 6).type, CellValue::Type::Error);
    EXPECT_EQ(doc->Cell(0, 2, 6).errorCode, 0x2A);
}

TEST(XlsxDocument, SheetsUsedAreaFontsAndWidths) {
    const auto doc = sheet::OpenXlsxDocument(Fixture("values.xlsx"));
    ASSERT_EQ(doc->SheetCount(), 2); // the chart sheet is not a worksheet
    EXPECT_EQ(doc->SheetName(0), "学生名单");
    EXPECT_EQ(doc->SheetName(1), "Other");
    const sheet::CellArea first = doc->UsedArea(0);
    EXPECT_EQ((std::vector<int>{first.firstRow, first.firstColumn, first.rowCount, first.columnCount}),
              (std::vector<int>{1, 1, 4, 7}));
    const sheet::CellArea other = doc->UsedArea(1);
    EXPECT_EQ((std::vector<int>{other.firstRow, other.firstColumn, other.rowCount, other.columnCount}),
              (std::vector<int>{3, 2, 4, 3}));
    EXPECT_TRUE(doc->CellFont(0, 1, 1).bold);
    EXPECT_FALSE(doc->CellFont(0, 1, 2).bold);
    EXPECT_NEAR(doc->ColumnWidth(0, 1), 19.29, 0.01);
    EXPECT_NEAR(doc->ColumnWidth(0, 2), 8.43, 0.01);
    EXPECT_THROW(doc->SheetName(2), sheet::SpreadsheetError);
}

// Raw entries of a package by name: the compressed bytes and checksum of each.
std::map<std::string, std::string> RawEntries(const std::string& path) {
    sheet::ZipReader zip(sheet_test::ReadBytes(path));
    std::map<std::string, std::string> entries;
    for (int i = 0; i < static_cast<int>(zip.Entries().size()); ++i) {
        const sheet::ZipRawEntry raw = zip.ReadRaw(i);
        entries[raw.info.name] = raw.compressed + "/" + std::to_string(raw.info.crc);
    }
    return entries;
}

const char kOpenpyxlDump[] = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print("active", wb.active.title)
for r in range(1, ws.max_row + 1):
    print("|".join("" if c.value is None else str(c.value) for c in ws[r]))
h = ws["H1"]
print("font", h.font.b, h.font.color.rgb if h.font.color is not None else None)
print("width", round(ws.column_dimensions["H"].width or 0, 2))
print("other", wb.worksheets[1]["B3"].value, wb.worksheets[1]["D6"].value, wb.worksheets[1].merged_cells.ranges)
)";

TEST(XlsxDocument, EditsSaveAsACopyReadableByBothReaders) {
    TempFolder folder;
    const std::string copy = folder / "copy.xlsx";
    const auto doc = sheet::OpenXlsxDocument(Fixture("values.xlsx"));
    doc->SetCellText(0, 1, 8, "班级");
    doc->SetCellFont(0, 1, 8, sheet::FontChange{true, 0x0000FF});
    doc->SetCellText(0, 2, 8, "1");
    doc->SetCellText(0, 3, 8, "张三"); // a text the shared strings already hold
    doc->SetCellNumber(0, 4, 8, 2.5);
    doc->SetCellText(0, 3, 7, ""); // a formula cell emptied
    doc->SetColumnWidth(0, 8, 12);
    doc->SetActiveSheet(1);
    doc->SaveTo(copy);

    const auto back = sheet::OpenXlsxDocument(copy);
    EXPECT_EQ(back->Cell(0, 1, 8).text, "班级");
    EXPECT_EQ(back->Cell(0, 3, 8).text, "张三");
    EXPECT_DOUBLE_EQ(back->Cell(0, 4, 8).number, 2.5);
    EXPECT_EQ(back->Cell(0, 3, 7).type, CellValue::Type::Empty);
    EXPECT_DOUBLE_EQ(back->Cell(0, 2, 7).number, 181); // the other formula keeps its cached result
    EXPECT_TRUE(back->CellFont(0, 1, 8).bold);
    EXPECT_EQ(back->CellFont(0, 1, 8).color, 0x0000FFu);
    EXPECT_TRUE(back->CellFont(0, 1, 1).bold); // the old bold heading keeps its own format
    EXPECT_EQ(back->CellFont(0, 1, 1).color, 0u);
    EXPECT_NEAR(back->ColumnWidth(0, 8), 12, 0.01);
    EXPECT_EQ(back->UsedArea(0).columnCount, 8);

    const std::string dump = sheet_test::RunPython(kOpenpyxlDump, {copy});
    EXPECT_NE(dump.find("active Other\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("姓名|性别|总分|生日|住校|备注|两倍|班级\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("|rich||张三\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("|2.5\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("font True FFFF0000\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("width 12."), std::string::npos) << dump;
    EXPECT_NE(dump.find("other start 42 [<MergedCellRange B3:C4>]"), std::string::npos) << dump;
}

TEST(XlsxDocument, UntouchedPartsSurviveByteForByte) {
    TempFolder folder;
    const std::string copy = folder / "copy.xlsx";
    const auto doc = sheet::OpenXlsxDocument(Fixture("values.xlsx"));
    doc->SetCellText(0, 5, 1, "新");
    doc->SetCellFont(0, 5, 1, sheet::FontChange{true, std::nullopt});
    doc->SaveTo(copy);

    const auto before = RawEntries(Fixture("values.xlsx"));
    const auto after = RawEntries(copy);
    ASSERT_EQ(before.size(), after.size());
    std::set<std::string> changed;
    for (const auto& [name, raw] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        if (after.at(name) != raw) {
            changed.insert(name);
        }
    }
    // The workbook part says that the results, out of date in the fixture (fullCalcOnLoad), are not any more.
    EXPECT_EQ(changed, (std::set<std::string>{"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                                              "xl/styles.xml", "xl/workbook.xml"}));

    // Saving in place over the file it came from works the same way.
    const std::string inPlace = folder / "in_place.xlsx";
    std::filesystem::copy_file(Fixture("values.xlsx"), inPlace);
    const auto again = sheet::OpenXlsxDocument(inPlace);
    again->SetCellNumber(1, 7, 2, 1);
    again->SaveTo(inPlace);
    EXPECT_DOUBLE_EQ(sheet::OpenXlsxDocument(inPlace)->Cell(1, 7, 2).number, 1);
    EXPECT_EQ(RawEntries(inPlace).at("xl/worksheets/sheet1.xml"), before.at("xl/worksheets/sheet1.xml"));
}

TEST(XlsxDocument, PackageWithoutSharedStringsGetsThem) {
    TempFolder folder;
    const std::string copy = folder / "list.xlsx";
    const auto doc = sheet::OpenXlsxDocument(Fixture("list.xlsx"));
    EXPECT_EQ(doc->Cell(0, 2, 1).text, "学生1");
    doc->SetCellText(0, 1, 5, " 结果 ");
    doc->SetCellText(0, 2, 5, "3");
    doc->SaveTo(copy);
    EXPECT_EQ(sheet::OpenXlsxDocument(copy)->Cell(0, 1, 5).text, " 结果 ");
    const std::string dump =
        sheet_test::RunPython("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                              "print(repr(ws['E1'].value), repr(ws['E2'].value), ws['A7'].value)\n",
                              {copy});
    EXPECT_EQ(dump, "' 结果 ' '3' 学生6\n");
}

TEST(XlsxDocument, ColumnWidthSplitsAColumnGroup) {
    TempFolder folder;
    const std::string path = folder / "cols.xlsx";
    sheet_test::RunPython(
        "import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws['A1'] = 1\n"
        "ws.column_dimensions.group('B', 'D', hidden=False)\nws.column_dimensions['B'].width = 30\n"
        "wb.save(sys.argv[1])\n",
        {path});
    const auto doc = sheet::OpenXlsxDocument(path);
    ASSERT_NEAR(doc->ColumnWidth(0, 3), doc->ColumnWidth(0, 2), 0.01);
    const double grouped = doc->ColumnWidth(0, 2);
    doc->SetColumnWidth(0, 3, 5);
    doc->SaveTo(path);
    const auto back = sheet::OpenXlsxDocument(path);
    EXPECT_NEAR(back->ColumnWidth(0, 2), grouped, 0.01);
    EXPECT_NEAR(back->ColumnWidth(0, 3), 5, 0.01);
    EXPECT_NEAR(back->ColumnWidth(0, 4), grouped, 0.01);
}

// Scripts write formulas without a calculated result: <f>C2+D2</f><v></v>, or no <v> at all. Reading
// computes them; saving keeps the formulas and writes the results the read computed.
TEST(XlsxDocument, FormulasWithoutAResultAreComputedAndKeepTheirFormula) {
    TempFolder folder;
    const std::string path = folder / "script.xlsx";
    ASSERT_EQ(sheet_test::RunPython("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                                    "ws.append(['name', 'sex', 'a', 'b', 'total'])\n"
                                    "ws.append(['x', 'M', 1, 2, '=C2+D2'])\n"
                                    "ws.append(['y', 'F', 3, 4, '=SUM(C3:D3)'])\nwb.save(sys.argv[1])\n",
                                    {path}),
              "");
    const auto doc = sheet::OpenXlsxDocument(path);
    EXPECT_DOUBLE_EQ(doc->Cell(0, 2, 5).number, 1 + 2);
    EXPECT_DOUBLE_EQ(doc->Cell(0, 3, 5).number, 3 + 4);
    EXPECT_DOUBLE_EQ(doc->Cell(0, 3, 4).number, 4);
    EXPECT_EQ(doc->UsedArea(0).columnCount, 5);

    doc->SetCellText(0, 1, 6, "class");
    doc->SaveTo(path);
    EXPECT_DOUBLE_EQ(sheet::OpenXlsxDocument(path)->Cell(0, 2, 5).number, 3);
    EXPECT_EQ(sheet_test::RunPython("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                    "print(ws['E2'].value, ws['E3'].value, ws['F1'].value)\n"
                                    "ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                                    "print(ws['E2'].value, ws['E3'].value)\n",
                                    {path}),
              "=C2+D2 =SUM(C3:D3) class\n3 7\n");
}

// Some writers leave an empty value in a cell that holds nothing (<v></v>, <v/>): such a cell is empty, of
// whatever type it says, but a text; its row reads the same whether it is held as its text or as a tree.
TEST(XlsxDocument, AnEmptyValueIsAnEmptyCell) {
    TempFolder folder;
    const std::string row =
        "<c r=\"A1\"><v></v></c><c r=\"B1\" t=\"n\"><v/></c><c r=\"C1\" t=\"s\"><v></v></c>"
        "<c r=\"D1\" t=\"b\"><v></v></c><c r=\"E1\" t=\"e\"><v/></c><c r=\"F1\" t=\"str\"><v></v></c>"
        "<c r=\"G1\"><v>5</v></c>";
    for (const char* inside : {"", "<!--a tree-->"}) {
        SCOPED_TRACE(inside);
        const std::string part =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData><row r=\"1\">" +
            std::string(inside) + row + "</row></sheetData></worksheet>";
        sheet_test::WriteSheetsPackage(folder / "empty.xlsx", 1,
                                       [&](int) -> const std::string& { return part; });
        const auto doc = sheet::OpenXlsxDocument(folder / "empty.xlsx");
        for (int column = 1; column <= 5; ++column)
            EXPECT_EQ(doc->Cell(0, 1, column).type, CellValue::Type::Empty) << column;
        EXPECT_EQ(doc->Cell(0, 1, 6).type, CellValue::Type::String);
        EXPECT_EQ(doc->Cell(0, 1, 7).number, 5);
    }
}

// The count attribute of the shared strings is the number of cells that refer to one, also after cells
// holding strings were replaced or emptied. The fixture's count says 11 for its 12 references; after the
// edits 12 cells refer to a string, so a count left as the file had it fails.
TEST(XlsxDocument, SharedStringCountFollowsTheReferences) {
    TempFolder folder;
    const std::string path = folder / "strings.xlsx";
    const auto doc = sheet::OpenXlsxDocument(Fixture("values.xlsx"));
    ASSERT_EQ(doc->Cell(0, 1, 2).type, CellValue::Type::String);
    ASSERT_EQ(doc->Cell(0, 2, 1).type, CellValue::Type::String);
    ASSERT_EQ(doc->Cell(0, 2, 2).type, CellValue::Type::String);
    doc->SetCellText(0, 1, 2, "other"); // replaced by another string
    doc->SetCellText(0, 2, 1, "");      // emptied
    doc->SetCellNumber(0, 2, 2, 5);     // replaced by a number
    doc->SetCellText(0, 9, 1, "姓名");  // a new reference to a string there is
    doc->SetCellText(0, 10, 1, "新");   // a new string
    doc->SetCellText(0, 11, 1, "新");   // and a reference to it
    doc->SaveTo(path);
    const char kCompare[] = R"py(
import sys, re, zipfile
z = zipfile.ZipFile(sys.argv[1])
refs = sum(len(re.findall(r'<c [^>]*t="s"', z.read(n).decode()))
           for n in z.namelist() if n.startswith('xl/worksheets/'))
sst = z.read('xl/sharedStrings.xml').decode()
count = int(re.search(r' count="(\d+)"', sst).group(1))
print("same" if refs == count else "references %d, count %d" % (refs, count))
items = sst.count('<si>')
unique = int(re.search(r' uniqueCount="(\d+)"', sst).group(1))
print("each once" if items == unique == 13 and sst.count('<t>新</t>') == 1 else "%d items, uniqueCount %d" %
      (items, unique))
)py";
    EXPECT_EQ(sheet_test::RunPython(kCompare, {path}), "same\neach once\n");
}

// A package made of the given entries, with the usual skeleton unless an entry replaces it.
std::string MakePackage(const TempFolder& folder, std::map<std::string, std::string> entries) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const std::map<std::string, std::string> skeleton = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
             type +
             "sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
             type + "worksheet+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"r1\" Type=\"" +
             rel +
             "officeDocument\" Target=\"xl/workbook.xml\"/>"
             "</Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
             rel.substr(0, rel.size() - 1) +
             "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"r1\" Type=\"" +
             rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
    };
    for (const auto& [name, content] : skeleton) {
        entries.emplace(name, content);
    }
    const std::string path = folder / "made.xlsx";
    sheet::ZipWriter writer(path);
    for (const auto& [name, content] : entries) {
        if (content != "<omit>") {
            writer.Add(name, content, 0);
        }
    }
    writer.Close();
    return path;
}

TEST(XlsxDocument, DamagedFilesGiveTheError) {
    TempFolder folder;
    const std::string sheet = "xl/worksheets/sheet1.xml";
    struct Case {
        const char* what;
        std::map<std::string, std::string> entries;
    };
    const Case cases[] = {
        {"no workbook", {{"xl/workbook.xml", "<omit>"}}},
        {"no relationship to a workbook", {{"_rels/.rels", "<Relationships/>"}}},
        {"malformed sheet", {{sheet, "<worksheet><sheetData><row r=\"1\"><c></row></sheetData>"}}},
        {"row zero", {{sheet, "<worksheet><sheetData><row r=\"0\"/></sheetData></worksheet>"}}},
        {"column beyond the sheet",
         {{sheet,
           "<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>"}}},
        {"cell in the wrong row",
         {{sheet,
           "<worksheet><sheetData><row r=\"1\"><c r=\"A2\"><v>1</v></c></row></sheetData></worksheet>"}}},
        {"rows out of order",
         {{sheet, "<worksheet><sheetData><row r=\"3\"/><row r=\"2\"/></sheetData></worksheet>"}}},
        {"sheet part missing", {{sheet, "<omit>"}}},
        {"no worksheet", {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}},
        {"two sheets on one part",
         {{"xl/workbook.xml",
           "<workbook><sheets><sheet name=\"S\" r:id=\"r1\"/><sheet name=\"T\" r:id=\"r1\"/>"
           "</sheets></workbook>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(sheet::OpenXlsxDocument(MakePackage(folder, c.entries)), sheet::SpreadsheetError);
    }

    // Bytes that are not a package at all, and a package cut short.
    const std::string values = sheet_test::ReadBytes(Fixture("values.xlsx"));
    for (const std::string& bytes :
         {std::string("not a workbook"), std::string(), values.substr(0, values.size() / 2),
          values.substr(0, values.size() - 30)}) {
        EXPECT_THROW(sheet::OpenXlsxDocumentFromBytes(bytes), sheet::SpreadsheetError);
    }

    // A reference to a shared string that does not exist fails when the cell is read.
    const auto doc = sheet::OpenXlsxDocument(
        MakePackage(folder, {{sheet, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c>"
                                     "<c r=\"B1\"><v>abc</v></c></row></sheetData></worksheet>"}}));
    EXPECT_THROW(doc->Cell(0, 1, 1), sheet::SpreadsheetError);
    EXPECT_THROW(doc->Cell(0, 1, 2), sheet::SpreadsheetError);
    EXPECT_THROW(sheet::OpenXlsxDocument(folder / "missing.xlsx"), sheet::SpreadsheetError);
}

// The package's content types are read as every part is: what a part may not hold is refused there too,
// naming the part, and a document type is not copied into a save.
TEST(XlsxDocument, TheContentTypesAreReadAsEveryPartIs) {
    TempFolder folder;
    const std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"rels\" "
                              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    std::string deep = "\n";
    for (int i = 0; i < sheet::xlsx::XmlStream::kMaxDepth; ++i)
        deep += "<x>";
    for (int i = 0; i < sheet::xlsx::XmlStream::kMaxDepth; ++i)
        deep += "</x>";
    const struct {
        const char* what;
        std::string xml;
        sheet::SpreadsheetErrorKind kind;
        const char* told;
    } refused[] = {
        {"a billion laughs",
         "<!DOCTYPE Types [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
             types + "<Default Extension=\"&b;\" ContentType=\"a\"/></Types>",
         sheet::SpreadsheetErrorKind::Damaged, "line 1: it declares the entity a"},
        {"an external entity",
         "<!DOCTYPE Types [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + types +
             "<Default Extension=\"&e;\" ContentType=\"a\"/></Types>",
         sheet::SpreadsheetErrorKind::Damaged, "line 1: it declares the entity e"},
        {"an entity it does not declare",
         "<!DOCTYPE Types SYSTEM \"types.dtd\">" + types +
             "<Default Extension=\"e\" ContentType=\"a\">&e;</Default></Types>",
         sheet::SpreadsheetErrorKind::Damaged, "line 1: it refers to the entity e"},
        {"elements nested one level too deep", types + deep + "</Types>",
         sheet::SpreadsheetErrorKind::TooLarge, "line 2: elements nested more than 256 deep"},
        {"XML that is not well-formed", types + "<Default></Types>", sheet::SpreadsheetErrorKind::Damaged,
         "line 1: mismatched tag"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            sheet::OpenXlsxDocument(MakePackage(folder, {{"[Content_Types].xml", c.xml}}));
            ADD_FAILURE() << "read";
        } catch (const sheet::SpreadsheetError& error) {
            EXPECT_EQ(error.Kind(), c.kind) << error.what();
            EXPECT_NE(std::string(error.what()).find(std::string("[Content_Types].xml: ") + c.told),
                      std::string::npos)
                << error.what();
            ASSERT_NE(error.PartPlace(), nullptr);
            EXPECT_EQ(error.PartPlace()->part, "[Content_Types].xml");
        }
    }

    // A document type that declares nothing is read, and the saved copy holds the rest of the part without
    // it.
    const auto doc = sheet::OpenXlsxDocument(
        MakePackage(folder, {{"[Content_Types].xml",
                              "<!DOCTYPE Types [<!ELEMENT Types ANY>]>" + types + "<!-- kept --></Types>"}}));
    doc->SaveTo(folder / "saved.xlsx");
    const sheet::ZipReader zip(sheet_test::ReadBytes(folder / "saved.xlsx"));
    const std::string saved = zip.Read(zip.Find("[Content_Types].xml"));
    EXPECT_EQ(saved.find("DOCTYPE"), std::string::npos) << saved;
    EXPECT_NE(saved.find(types + "<!-- kept --></Types>"), std::string::npos) << saved;
    EXPECT_NO_THROW(sheet::OpenXlsxDocument(folder / "saved.xlsx"));
}

// A reader of the format takes one sheetData's rows: a sheet of two is refused by its part, rather than
// read with the rows of one.
TEST(XlsxDocument, ASheetOfTwoSheetDataElementsIsRefused) {
    TempFolder folder;
    std::string rows[2];
    for (int row = 1; row <= 40; ++row)
        rows[row > 19] += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>" +
                          std::to_string(row) + "</v></c></row>";
    const std::string part = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData>" +
                             rows[0] + "</sheetData><sheetData>" + rows[1] + "</sheetData></worksheet>";
    sheet_test::WriteSheetsPackage(folder / "two.xlsx", 1, [&](int) -> const std::string& { return part; });
    try {
        sheet::OpenXlsxDocument(folder / "two.xlsx");
        ADD_FAILURE() << "read";
    } catch (const sheet::SpreadsheetError& error) {
        EXPECT_EQ(error.Kind(), sheet::SpreadsheetErrorKind::Damaged);
        EXPECT_NE(std::string(error.what()).find("xl/worksheets/sheet1.xml: more than one sheetData"),
                  std::string::npos)
            << error.what();
    }
}

// Rows are sheetData's children and cells theirs: row and cell elements deeper down (here inside a formula's
// element) are no cells of the sheet, also to the reading of the program's own copy after a cell was added
// behind them.
TEST(XlsxDocument, RowsAndCellsDeeperDownAreNoneOfTheSheet) {
    TempFolder folder;
    const std::string part = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData><row r=\"2\"><c r=\"A2\"><f><row r=\"3\"><c r=\"C3\" s=\"2\"/>"
                             "<c><v>4</v></c></row>1+1</f><v>2</v></c></row></sheetData></worksheet>";
    sheet_test::WriteSheetsPackage(folder / "book.xlsx", 1, [&](int) -> const std::string& { return part; });
    const auto doc = sheet::OpenXlsxDocument(folder / "book.xlsx");
    EXPECT_EQ(doc->Cell(0, 2, 1).number, 2);
    doc->SetCellNumber(0, 2, 4, 5);
    doc->SaveTo(folder / "saved.xlsx");
    const auto back = sheet::OpenXlsxDocument(folder / "saved.xlsx");
    EXPECT_EQ(back->Cell(0, 2, 4).number, 5);
    EXPECT_EQ(back->Cell(0, 3, 3).type, CellValue::Type::Empty);
}

// A part saved after an edit holds what it held besides: comments, instructions and the document type.
TEST(XlsxDocument, CommentsAndInstructionsAreSavedAsTheyWere) {
    TempFolder folder;
    const std::string kept[] = {"<!DOCTYPE worksheet>", "<!-- before the rows -->", "<?app hint?>",
                                "<!-- in the rows' row -->", "<!-- after the rows -->"};
    const std::string part =
        kept[0] + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        kept[1] + kept[2] + "<sheetData><row r=\"1\">" + kept[3] +
        "<c r=\"A1\"><v>1</v></c></row></sheetData>" + kept[4] + "</worksheet>";
    sheet_test::WriteSheetsPackage(folder / "book.xlsx", 1, [&](int) -> const std::string& { return part; });
    const auto doc = sheet::OpenXlsxDocument(folder / "book.xlsx");
    doc->SetCellNumber(0, 2, 1, 2);
    doc->SaveTo(folder / "saved.xlsx");
    const sheet::ZipReader zip(sheet_test::ReadBytes(folder / "saved.xlsx"));
    const std::string saved = zip.Read(zip.Find("xl/worksheets/sheet1.xml"));
    for (const std::string& markup : kept)
        EXPECT_NE(saved.find(markup), std::string::npos) << markup << " in " << saved;
    EXPECT_EQ(sheet::OpenXlsxDocument(folder / "saved.xlsx")->Cell(0, 2, 1).number, 2);
}

TEST(XlsxDocument, ZipBombIsRefused) {
    TempFolder folder;
    const std::string path = MakePackage(folder, {});
    // Add an entry that inflates beyond the limit from a few hundred kilobytes, and point the workbook at it.
    const std::string patched = folder / "bomb.xlsx";
    sheet_test::RunPython("import sys, zipfile\n"
                          "src = zipfile.ZipFile(sys.argv[1])\n"
                          "out = zipfile.ZipFile(sys.argv[1].replace('made', 'bomb'), 'w', "
                          "zipfile.ZIP_DEFLATED, compresslevel=9)\n"
                          "for info in src.infolist():\n"
                          "    data = src.read(info.filename)\n"
                          "    if info.filename == 'xl/_rels/workbook.xml.rels':\n"
                          "        data = data.replace(b'</Relationships>', b'<Relationship Id=\"r2\" "
                          "Type=\"http://x/sharedStrings\" "
                          "Target=\"sharedStrings.xml\"/></Relationships>')\n"
                          "    out.writestr(info.filename, data)\n"
                          "with out.open('xl/sharedStrings.xml', 'w', force_zip64=True) as f:\n"
                          "    for i in range(257):\n"
                          "        f.write(b' ' * (1 << 20))\n"
                          "out.close()\n",
                          {path});
    ASSERT_TRUE(std::filesystem::exists(patched));
    EXPECT_LT(std::filesystem::file_size(patched), 2u << 20);
    try {
        sheet::OpenXlsxDocument(patched);
        ADD_FAILURE() << "no error";
    } catch (const sheet::SpreadsheetError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

TEST(XlsxDocument, FailedSaveLeavesNoFile) {
    TempFolder folder;
    const auto doc = sheet::OpenXlsxDocument(Fixture("list.xlsx"));
    EXPECT_THROW(doc->SaveTo(folder / "no/such/folder/x.xlsx"), sheet::SpreadsheetError);
    EXPECT_THROW(doc->SetCellText(0, 1, 1, std::string(32768, 'x')), sheet::SpreadsheetError);
    doc->SetCellText(0, 1, 1, std::string(32767, 'x'));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace

namespace {

// A cell holding the first cell of a shared formula is overwritten: the cells that share it keep theirs.
TEST(XlsxDocument, OverwritingASharedFormulaKeepsTheOthers) {
    TempFolder folder;
    const std::string path = MakePackage(
        folder,
        {{"xl/worksheets/sheet1.xml",
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2+$A$1+"
          "SUM(A1:A3)&amp;\"A1\"</f><v>5</v></c></row>"
          "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>7</v></c></row>"
          "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>9</v></c></row>"
          "</sheetData></worksheet>"}});
    const std::string copy = folder / "copy.xlsx";
    const auto doc = sheet::OpenXlsxDocument(path);
    doc->SetCellText(0, 1, 2, "done");
    doc->SaveTo(copy);
    const std::string dump =
        sheet_test::RunPython("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                              "print(ws['B1'].value, ws['B2'].value, ws['B3'].value)\n",
                              {copy});
    EXPECT_EQ(dump, "done =A2*2+$A$1+SUM(A2:A4)&\"A1\" =A3*2+$A$1+SUM(A3:A5)&\"A1\"\n");
}

TEST(FormulaShift, MovesRelativeReferencesOnly) {
    struct Case {
        const char* formula;
        int rows, columns;
        const char* moved;
    };
    const Case cases[] = {
        {"A1*2", 1, 0, "A2*2"},
        {"$A1+A$1+$A$1", 2, 1, "$A3+B$1+$A$1"},
        {"Sheet2!B3+'My Sheet'!C4", 1, 1, "Sheet2!C4+'My Sheet'!D5"},
        {"LOG10(A1)&\"B2\"", 1, 0, "LOG10(A2)&\"B2\""},
        {"1E5+A1", 0, 0, "1E5+A1"},
        {"A1", -1, 0, "#REF!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheet::ShiftFormula(c.formula, c.rows, c.columns), c.moved) << c.formula;
    }
}

} // namespace
