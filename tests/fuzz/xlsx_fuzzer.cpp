// Feeds arbitrary bytes to the .xlsx reader: every input must end in a document or in SpreadsheetError.
//
// An input that starts like a zip archive is read as a whole package. Any other input is taken as the
// XML of the parts themselves (worksheet, shared strings, styles, workbook, separated by NUL bytes) and
// packed into a stored archive with correct checksums, so that mutations reach the XML handling instead
// of stopping at the archive's checksum.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xlsx/xlsx_document.h"

namespace {

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The fields that a local header and a central directory entry share, from the version needed to the
// extra field's length: a stored entry without flags, date or extra field.
void PutEntryFields(std::string& out, std::uint32_t crc, std::size_t size, std::size_t nameSize) {
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, crc);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(size));
    Put16(out, static_cast<unsigned>(nameSize));
    Put16(out, 0);
}

// A zip archive of stored (uncompressed) entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, directory;
    for (const auto& [name, data] : entries) {
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        Put32(out, 0x04034b50);
        PutEntryFields(out, crc, data.size(), name.size());
        out += name + data;
        Put32(directory, 0x02014b50);
        Put16(directory, 20); // made by
        PutEntryFields(directory, crc, data.size(), name.size());
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += name;
    }
    const std::uint32_t start = static_cast<std::uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries.size()));
    Put16(out, static_cast<unsigned>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(directory.size()));
    Put32(out, start);
    Put16(out, 0);
    return out;
}

std::string PackageOfParts(const std::string& input) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < 3) {
        const std::size_t end = input.find('\0', start);
        parts.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    parts.resize(4);
    if (start < input.size() && parts[2].size() + parts[1].size() + parts[0].size() + 3 <= input.size()) {
        parts[3] = input.substr(start);
    }
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string workbook = parts[3].empty()
                               ? "<workbook xmlns:r=\"x\"><sheets><sheet name=\"S\" sheetId=\"1\" "
                                 "r:id=\"r1\"/></sheets></workbook>"
                               : parts[3];
    return StoredZip({
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"a\" Type=\"" + rel +
                            "officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"r1\" Type=\"" + rel +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"r2\" Type=\"" + rel +
             "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"r3\" Type=\"" + rel +
             "styles\" Target=\"../xl/styles.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", parts[0]},
        {"xl/sharedStrings.xml", parts[1].empty() ? "<sst/>" : parts[1]},
        {"xl/styles.xml", parts[2].empty() ? "<styleSheet/>" : parts[2]},
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    if (input.compare(0, 2, "PK") != 0) {
        input = PackageOfParts(input);
    }
    try {
        auto doc = sheet::OpenXlsxDocumentFromBytes(std::move(input));
        for (int s = 0; s < doc->SheetCount(); ++s) {
            doc->SheetName(s);
            const sheet::CellArea area = doc->UsedArea(s);
            const int lastRow = area.firstRow + std::min(area.rowCount, 64) - 1;
            const int lastColumn = area.firstColumn + std::min(area.columnCount, 32) - 1;
            for (int row = area.firstRow; row <= lastRow; ++row) {
                for (int column = area.firstColumn; column <= lastColumn; ++column) {
                    try {
                        doc->Cell(s, row, column);
                    } catch (const sheet::SpreadsheetError&) {
                    }
                    doc->CellFont(s, row, column);
                }
                doc->ColumnWidth(s, row);
            }
            // The edits the automation objects make, on the damaged tree as it is.
            doc->SetCellText(s, area.firstRow, area.firstColumn, "x");
            doc->SetCellText(s, area.firstRow, area.firstColumn + area.columnCount, "");
            doc->SetCellNumber(s, area.firstRow + 1, area.firstColumn, 2);
            doc->SetCellFont(s, area.firstRow, area.firstColumn, sheet::FontChange{true, 255});
            doc->SetColumnWidth(s, area.firstColumn, 12);
            doc->SetActiveSheet(s);
        }
    } catch (const sheet::SpreadsheetError&) {
    }
    return 0;
}
