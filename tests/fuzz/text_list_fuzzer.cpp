// Text lists as the reader takes them: the bytes decoded into the code page (UTF-8 and UTF-16 lists
// converted), scanned record by record and field by field and parsed into a text table; the table written
// back as the text writer writes it must parse into the same cells. The first byte chooses the delimiter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/delimited_scan.h"
#include "exchange/list_encoding.h"
#include "exchange/text_table.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckSameCells(const CTextTable& a, const CTextTable& b) {
    Check(a.GetColumnCount() == b.GetColumnCount());
    Check(a.GetRowCount() == b.GetRowCount());
    for (int r = 0; r < a.GetRowCount(); ++r)
        for (int c = 0; c < a.GetColumnCount(); ++c)
            Check(a.GetAt(c, r) == b.GetAt(c, r));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 1 << 16)
        return 0;
    const char delimiter = (data[0] & 1) ? ',' : '\t';
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const ListTextForm form = DetectListTextForm(bytes);
    if (form == ListTextForm::Utf8 || form == ListTextForm::Utf8WithMark)
        Check(Utf8ToListText(form, ListTextToUtf8(form, bytes)) == bytes);
    else if (form != ListTextForm::CodePage)
        Utf8ToListText(form, ListTextToUtf8(form, bytes));
    bool keptLost = false;
    const std::string text = ListTextToCodePage(bytes, form, keptLost);

    CTextTable table;
    const int columns = table.ParseDelimitedText(text, delimiter, false);
    const DelimitedShape shape = MeasureDelimitedText(text, delimiter);
    Check(columns == table.GetColumnCount());
    Check(static_cast<std::size_t>(table.GetRowCount()) == shape.records);
    Check(static_cast<std::size_t>(columns) == shape.maxFields);

    // Record by record, the scanner gives the table's cells.
    std::string scanned = text;
    CDelimitedScanner scanner(scanned, delimiter);
    std::vector<std::string_view> fields;
    std::size_t fieldCount = 0;
    for (int r = 0; scanner.NextRecord(fields); ++r) {
        fieldCount += fields.size();
        for (int c = 0; c < columns; ++c)
            Check(table.GetAt(c, r) == (static_cast<std::size_t>(c) < fields.size() ? fields[c] : ""));
    }
    Check(fieldCount == shape.fields);

    // Field by field, a record left after its first field: the next record follows all the same.
    std::string firstOnly = text;
    CDelimitedScanner byField(firstOnly, delimiter);
    std::size_t records = 0;
    for (std::string_view field; byField.StartRecord(); ++records) {
        Check(byField.NextField(field));
        Check(table.GetAt(0, static_cast<int>(records)) == field);
    }
    Check(records == shape.records);

    CTextTable header;
    header.ParseDelimitedText(text, delimiter, true);
    Check(header.GetRowCount() == 1);
    for (int c = 0; c < columns; ++c)
        Check(header.GetAt(c, 0) == table.GetAt(c, 0));

    // With the class column added and written back with the text's own line ends, as the text writer
    // does, it parses into the same cells. (Without a column added, a one-column table whose last cell
    // is empty cannot be told from one without that row.)
    table.SetAt(columns, 0, "class");
    table.SetAt(columns, table.GetRowCount() - 1, std::string(1, static_cast<char>(data[0] >> 1)));
    std::string lineEnd = table.GetSourceLineEnd();
    if (lineEnd.empty())
        lineEnd = table.GetSourceFinalLineEnd();
    if (lineEnd.empty())
        lineEnd = "\r\n";
    CTextTable back;
    back.ParseDelimitedText(table.ToDelimitedText(delimiter, lineEnd) + table.GetSourceFinalLineEnd(),
                            delimiter, false);
    CheckSameCells(table, back);
    return 0;
}
