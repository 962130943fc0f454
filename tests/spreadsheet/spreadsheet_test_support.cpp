/*
 * Builds small .xlsx packages from strings for the tests, and runs a single XML part through the
 * xlsx part filter. WriteSheetsPackage first assembles three strings in one pass over the sheets
 * and one over the extra parts: the sheet list, the workbook relationships and the content-type
 * overrides. It then writes each part through one ZipWriter in order: content types, package
 * relationships, workbook, workbook relationships, sheets, extra parts, and finally Close.
 * ThinPart gives the filter a fresh WorkbookBudget and the result's share, then copies the kept
 * XML and the budget's totals into the result.
 */
#include "spreadsheet_test_support.h"

#include "spreadsheet/xlsx/xlsx_part_filter.h"
#include "spreadsheet/zip/zip_package.h"

namespace sheet_test {

void WriteSheetsPackage(const std::string& path, int sheetCount,
                        const std::function<const std::string&(int sheet)>& sheetPart,
                        const std::vector<WorkbookPart>& parts, const std::string& calcPr,
                        const std::function<std::string(std::string)>& editTypes) {
    // This prefix serves as the workbook's r: namespace, and with a suffix appended it forms every
    // relationship type.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string list, rels, types;
    const std::string type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // Sheets are numbered from 1, and sheet n gets a matching name, id and target: for n = 2 that
    // is name S2, sheetId 2, relationship r2 and target worksheets/sheet2.xml.
    for (int i = 1; i <= sheetCount; ++i) {
        const std::string n = std::to_string(i);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + type +
                 "worksheet+xml\"/>";
        list += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"r" + n + "\"/>";
        rels += "<Relationship Id=\"r" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" +
                n + ".xml\"/>";
    }
    // Extra parts take the relationship ids p0, p1, …, so they never clash with the sheets' r<n>.
    // Each part's type forms both its relationship type suffix and its content type, for example
    // styles becomes …spreadsheetml.styles+xml.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        rels += "<Relationship Id=\"p" + std::to_string(i) + "\" Type=\"" + rel + "/" + parts[i].type +
                "\" Target=\"" + parts[i].name + "\"/>";
        types += "<Override PartName=\"/xl/" + parts[i].name + "\" ContentType=\"" + type + parts[i].type +
                 "+xml\"/>";
    }
    sheet::ZipWriter writer(path);
    std::string typesPart = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" "
                            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
                            type + "sheet.main+xml\"/>" + types + "</Types>";
    // When editTypes is set, it receives the assembled content-types XML and its return value is
    // written instead, so a test can write a malformed or altered types part.
    writer.Add("[Content_Types].xml", editTypes ? editTypes(std::move(typesPart)) : typesPart, 0);
    writer.Add("_rels/.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"r1\" Type=\"" +
                   rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
               0);
    writer.Add("xl/workbook.xml",
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                   rel + "\"><sheets>" + list + "</sheets>" + calcPr + "</workbook>",
               0);
    writer.Add("xl/_rels/workbook.xml.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                   rels + "</Relationships>",
               0);
    for (int i = 1; i <= sheetCount; ++i)
        writer.Add("xl/worksheets/sheet" + std::to_string(i) + ".xml", sheetPart(i), 0);
    for (const WorkbookPart& part : parts)
        writer.Add("xl/" + part.name, part.xml, 0);
    // Close runs only after every part has been added.
    writer.Close();
}

// The budget lives only for this call, so each thinned part starts from zero bytes and zero nodes.
ThinnedPart ThinPart(const std::string& xml, bool worksheet, bool bytewise) {
    sheet::xlsx::WorkbookBudget budget;
    ThinnedPart out;
    sheet::xlsx::PartFilter filter("part.xml",
                                   worksheet ? sheet::xlsx::PartFilter::Kind::Worksheet
                                             : sheet::xlsx::PartFilter::Kind::Other,
                                   budget, out.share);
    // Feeding one byte per view makes the filter handle every tag, attribute and character split
    // across calls; the result should match feeding the whole part.
    if (bytewise)
        for (const char c : xml)
            filter.Feed(std::string_view(&c, 1));
    else
        filter.Feed(xml);
    // The budget totals are read after Finish, so they include whatever Finish counted.
    out.xml = filter.Finish();
    out.budgetBytes = budget.Bytes();
    out.budgetNodes = budget.Nodes();
    return out;
}

} // namespace sheet_test
