// BIFF8 workbook globals and sheets: reading values, edits, writing the stream back.
#include "spreadsheet/xls/biff8_workbook.h"

#include "platform/codepage.h"
#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/default_palette.h"

#include <algorithm>
#include <cmath>

namespace sheet::biff {
namespace {

// Returned by Nth when no record of the type is found at that count.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Largest 0-based row and column that an .xls worksheet addresses: 65536 rows and 256 columns.
constexpr int kMaxRow = 65535;
constexpr int kMaxColumn = 255;
// AddXf refuses to add an XF record once this many exist.
constexpr std::size_t kMaxXfCount = 4050;
constexpr std::uint16_t kDefaultCellXf = 15;

// XF flags at offset 4: bit 2 marks a style format; bits 4-15 hold a cell format's parent style.
bool IsStyleXf(const Record& xf) {
    // A record shorter than six bytes counts as a cell format.
    return xf.data.size() >= 6 && (bin::U16(xf.data, 4) & 0x0004) != 0;
}

// Reads one substream, BOF to its EOF, from offset.
std::vector<Record> ReadSubstream(std::span<const std::uint8_t> stream, std::size_t& offset) {
    // depth counts BOF records, so the EOF of an embedded substream (depth 2 back to 1) does not
    // end the sheet; only the EOF that brings depth back to zero does. offset is left just past
    // that EOF. Running off the stream, or a first record that is not BOF, is Damaged.
    std::vector<Record> records;
    int depth = 0;
    for (;;) {
        if (offset >= stream.size())
            bin::Damaged("a sheet of the workbook has no end");
        Record r = ReadRecord(stream, offset);
        if (r.type == rt::kBof)
            ++depth;
        // --depth is only evaluated for EOF records, because && short-circuits.
        const bool end = r.type == rt::kEof && --depth == 0;
        records.push_back(std::move(r));
        if (records.size() == 1 && records[0].type != rt::kBof)
            bin::Damaged("a sheet of the workbook has no start");
        if (end)
            return records;
    }
}

// Joins the first STRING record after the FORMULA record with the CONTINUE records that directly
// follow it. Records before the STRING are skipped, and any other record after it stops the join.
// Without a STRING record the text is empty; otherwise it is a character count, a flag byte and
// the characters.
std::u16string StringResult(const CellEntry& cell) {
    std::vector<std::span<const std::uint8_t>> segments;
    for (std::size_t i = 1; i < cell.records.size(); ++i) {
        const Record& r = cell.records[i];
        if (r.type == rt::kString) {
            segments.emplace_back(r.data);
        } else if (!segments.empty()) {
            if (r.type != rt::kContinue)
                break;
            segments.emplace_back(r.data);
        }
    }
    if (segments.empty())
        return {};
    SegmentReader in(std::move(segments));
    const std::uint16_t count = in.U16();
    const std::uint8_t flags = in.Byte();
    return in.Chars(count, (flags & 0x01) != 0);
}

} // namespace

// Builds the globals and the sheets. A BIFF5 workbook is kept byte for byte so that Serialize can
// return it unchanged, while editing calls refuse it through CheckEditable.
Biff8Workbook Biff8Workbook::Parse(std::span<const std::uint8_t> stream) {
    Biff8Workbook book;
    constexpr char kOlder[] = "The workbook is in an older spreadsheet format that this program cannot read";
    // A stream whose first record type is one of these is refused as an older format before any
    // record is read.
    if (stream.size() >= 2 &&
        (bin::U16(stream, 0) == 0x0009 || bin::U16(stream, 0) == 0x0209 || bin::U16(stream, 0) == 0x0409))
        throw SpreadsheetError(kOlder, sheet::SpreadsheetErrorKind::OlderFormat);
    std::size_t offset = 0;
    std::vector<Record> globals = ReadSubstream(stream, offset);
    const Bytes& bof = globals.front().data;
    // The BOF version must be BIFF8 (0x0600) or BIFF5 (0x0500), and the substream type at offset 2
    // must name the workbook globals.
    if (bof.size() < 4 || (bin::U16(bof, 0) != 0x0600 && bin::U16(bof, 0) != 0x0500))
        throw SpreadsheetError(kOlder, sheet::SpreadsheetErrorKind::OlderFormat);
    if (bin::U16(bof, 0) == 0x0500) {
        book.older_ = true;
        book.original_.assign(stream.begin(), stream.end());
    }
    if (bin::U16(bof, 2) != 0x0005)
        bin::Damaged("the workbook stream does not start with the workbook globals");

    // Stream positions taken from BOUNDSHEET records, in sheet-list order. They are matched to
    // substream starts below to name sheets and to fill sheetOf_.
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < globals.size(); ++i) {
        Record& r = globals[i];
        switch (r.type) {
        case rt::kFilePass:
            throw SpreadsheetError("The workbook is protected by a password and cannot be read",
                                   sheet::SpreadsheetErrorKind::PasswordProtected);
        case rt::kCodePage:
            book.codePage_ = bin::U16(r.data, 0);
            break;
        // BOUNDSHEET holds the position in bytes 0-3 and the sheet type in byte 5, with the name
        // from byte 6: an 8-bit text with a one-byte length in BIFF5, decoded by ByteText, or a
        // short Unicode string in BIFF8.
        case rt::kBoundSheet: {
            positions.push_back(bin::U32(r.data, 0));
            std::size_t at = 6;
            if (book.older_) {
                const std::size_t count = bin::U8(r.data, at);
                if (r.data.size() < at + 1 + count)
                    bin::Damaged("a sheet name runs past the end of its record");
                book.names_.push_back(book.ByteText(std::span(r.data).subspan(at + 1, count)));
            } else {
                book.names_.push_back(ReadShortUnicodeString(r.data, at));
            }
            // Only list entries of type 0 become worksheets; they are filtered again by
            // IsWorksheet once their substreams are read.
            if (bin::U8(r.data, 5) == 0)
                book.worksheets_.push_back(book.names_.size() - 1);
            break;
        }
        // The SST and the CONTINUE records right after it are parsed together and are not kept. In
        // their place an empty SST record marks where Serialize writes the table anew. i jumps to
        // the last CONTINUE so that the loop resumes after it.
        case rt::kSst: {
            if (book.sst_)
                bin::Damaged("the workbook has two shared-string tables");
            std::vector<const Bytes*> segments{&r.data};
            std::size_t j = i + 1;
            for (; j < globals.size() && globals[j].type == rt::kContinue; ++j)
                segments.push_back(&globals[j].data);
            book.sst_ = SharedStringTable::Parse(segments);
            book.globals_.push_back({rt::kSst, {}});
            i = j - 1;
            continue;
        }
        case rt::kExtSst:
            continue; // written anew after the shared strings
        // The engine id at offset 4 is kept.
        case rt::kRecalcId:
            if (r.data.size() >= 8)
                book.recalcEngine_ = bin::U32(r.data, 4);
            break;
        default:
            break;
        }
        // Every global record not dropped above is kept in its original order, RECALCID and
        // CODEPAGE included.
        book.globals_.push_back(std::move(r));
    }

    // Substreams are read one after another for as long as the next record is a BOF. A Damaged
    // error is rethrown with the sheet's name when the sheet list gives its position, or with its
    // byte offset otherwise; other errors pass through unchanged.
    while (offset + 4 <= stream.size() && bin::U16(stream, offset) == rt::kBof) {
        const std::size_t start = offset;
        // A damaged sheet is named: by the sheet list, or by where it starts.
        const auto listed = std::find(positions.begin(), positions.end(), start);
        // b equals positions.size() for an unlisted start, which also fails the test against
        // names_.size().
        const std::size_t b = static_cast<std::size_t>(listed - positions.begin());
        const std::optional<std::string> name =
            b < book.names_.size() ? std::optional(Utf16ToUtf8(book.names_[b])) : std::nullopt;
        try {
            std::vector<Record> records = ReadSubstream(stream, offset);
            book.substreams_.push_back({start, Biff8Sheet::Parse(std::move(records))});
        } catch (const SpreadsheetError& e) {
            if (e.Kind() != SpreadsheetErrorKind::Damaged)
                throw;
            if (!name)
                throw SpreadsheetError(std::string(e.what()) + " (in the sheet at byte " +
                                           std::to_string(start) + " of the workbook stream)",
                                       SpreadsheetErrorKind::Damaged);
            throw SpreadsheetError(std::string(e.what()) + " (in sheet " + *name + ")",
                                   SpreadsheetErrorKind::Damaged, FormulaCellInfo{*name, {}, {}});
        }
    }
    // sheetOf_ maps each sheet-list index to its substream index. Every listed position must be a
    // substream start, but substreams that no entry lists are still kept and written.
    for (std::size_t b = 0; b < positions.size(); ++b) {
        const std::uint32_t p = positions[b];
        auto it = std::find_if(book.substreams_.begin(), book.substreams_.end(),
                               [&](const Substream& s) { return s.offset == p; });
        if (it == book.substreams_.end())
            bin::Damaged("the workbook lists sheet " + Utf16ToUtf8(book.names_.at(b)) + " at byte " +
                         std::to_string(p) + " of the workbook stream, where no sheet starts");
        book.sheetOf_.push_back(static_cast<std::size_t>(it - book.substreams_.begin()));
    }
    // From here on a public sheet number indexes worksheets_, which gives the sheet-list index.
    std::erase_if(book.worksheets_,
                  [&](std::size_t b) { return !book.substreams_[book.sheetOf_[b]].sheet.IsWorksheet(); });
    book.RefuseOverlongTexts();
    // Formula links are read only from BIFF8 globals; only worksheet entries get a name in
    // links_.sheets.
    if (!book.older_) {
        book.links_ = FormulaLinks::Parse(book.globals_);
        book.links_.sheets.resize(book.names_.size());
        for (std::size_t b : book.worksheets_)
            book.links_.sheets[b] = Utf16ToUtf8(book.names_[b]);
    }
    return book;
}

// Throws TextTooLong naming the first overlong cell, in row order, of the first sheet that has
// one.
void Biff8Workbook::RefuseOverlongTexts() const {
    // A text's length in UTF-16 units: a shared string's, or the count a LABEL or RSTRING record gives.
    const auto units = [this](const CellEntry& cell) -> std::size_t {
        const Record& r = cell.records.front();
        if (r.type == rt::kLabelSst && sst_) {
            const std::uint32_t index = bin::U32(r.data, 6);
            return index < sst_->Count() ? sst_->At(index).text.size() : 0;
        }
        if ((r.type == rt::kLabel || r.type == rt::kRString) && !older_)
            return bin::U16(r.data, 6);
        return 0;
    };
    for (int sheet = 0; sheet < SheetCount(); ++sheet) {
        std::optional<std::pair<int, int>> overlong;
        Worksheet(sheet).ForEachCell([&](int row, const CellEntry& cell) {
            if (!overlong && units(cell) > kMaxCellTextUnits)
                overlong = std::pair<int, int>(row, cell.first);
        });
        if (overlong) {
            const std::string name = SheetName(sheet);
            const std::string where = FormatCellRef(overlong->first + 1, overlong->second + 1);
            throw SpreadsheetError("the cell " + name + "!" + where + " holds a text longer than " +
                                       std::to_string(kMaxCellTextUnits) + " characters",
                                   SpreadsheetErrorKind::TextTooLong, FormulaCellInfo{name, where, {}});
        }
    }
}

// Writes globals, then each substream at its real position, then patches the positions in
// BOUNDSHEET. RECALCID is dropped when any supplied result is Empty, and its engine is zeroed
// after value edits in a workbook with formulas.
Bytes Biff8Workbook::Serialize(const std::vector<FormulaResult>& results) const {
    if (older_)
        return original_;
    Bytes out;
    std::vector<std::size_t> sheetPositions; // where each BOUNDSHEET8's stream position is written
    const bool resultsLeftOut = std::any_of(results.begin(), results.end(), [](const FormulaResult& r) {
        return r.value.type == CellValue::Type::Empty;
    });
    for (const Record& r : globals_) {
        if (r.type == rt::kRecalcId && resultsLeftOut)
            continue;
        if (r.type == rt::kSst && r.data.empty() && sst_) {
            for (const Record& s : sst_->Serialize(out.size()))
                AppendRecord(out, s);
            continue;
        }
        // The 4-byte stream position begins right after the 4-byte record header. Example: a
        // BOUNDSHEET written at offset 200 has its position at bytes 204-207.
        if (r.type == rt::kBoundSheet)
            sheetPositions.push_back(out.size() + 4);
        if (r.type == rt::kRecalcId && valuesChanged_ && r.data.size() >= 8 && HasFormulas()) {
            // Results of formulas may no longer match the cells: an engine of 0 asks for every formula to
            // be calculated when the workbook is opened.
            Record recalc = r;
            bin::Put32(recalc.data, 4, 0);
            AppendRecord(out, recalc);
            continue;
        }
        AppendRecord(out, r);
    }
    // A result's sheet number goes through worksheets_ to a list index, then through sheetOf_ to a
    // substream. Sheets that receive results are written from a WithResults copy, and the others
    // directly.
    std::vector<std::vector<const FormulaResult*>> resultsOf(substreams_.size());
    for (const FormulaResult& r : results)
        resultsOf[sheetOf_[worksheets_[static_cast<std::size_t>(r.sheet)]]].push_back(&r);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < substreams_.size(); ++i) {
        // Each substream is given its own start, which it needs for the positions in INDEX.
        starts.push_back(out.size());
        const Bytes bytes = resultsOf[i].empty()
                                ? substreams_[i].sheet.Serialize(out.size())
                                : WithResults(substreams_[i].sheet, resultsOf[i]).Serialize(out.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    for (std::size_t b = 0; b < sheetPositions.size() && b < sheetOf_.size(); ++b)
        bin::Put32(out, sheetPositions[b], static_cast<std::uint32_t>(starts[sheetOf_[b]]));
    return out;
}

// Checks the public sheet number, then maps it through worksheets_ and sheetOf_; the message
// counts sheets from 1.
const Biff8Sheet& Biff8Workbook::Worksheet(int sheet) const {
    if (sheet < 0 || sheet >= SheetCount())
        throw SpreadsheetError("The workbook has no sheet number " + std::to_string(sheet + 1));
    return substreams_[sheetOf_[worksheets_[static_cast<std::size_t>(sheet)]]].sheet;
}

Biff8Sheet& Biff8Workbook::Worksheet(int sheet) {
    return const_cast<Biff8Sheet&>(static_cast<const Biff8Workbook*>(this)->Worksheet(sheet));
}

// Rows and columns count from 0.
void Biff8Workbook::CheckCell(int row, int column) const {
    if (row < 0 || row > kMaxRow || column < 0 || column > kMaxColumn)
        throw SpreadsheetError("The cell lies outside the area an .xls worksheet can hold");
}

std::string Biff8Workbook::SheetName(int sheet) const {
    // Called only for its range check.
    Worksheet(sheet);
    return Utf16ToUtf8(names_[worksheets_[static_cast<std::size_t>(sheet)]]);
}

CellArea Biff8Workbook::UsedArea(int sheet) const {
    return Worksheet(sheet).UsedArea();
}

CellValue Biff8Workbook::Cell(int sheet, int row, int column) const {
    return EntryValue(sheet, row, column, Worksheet(sheet).FindCell(row, column));
}

// A Damaged error is rethrown with the sheet name and the cell reference, built from 1-based row
// and column, so the message points at the cell.
CellValue Biff8Workbook::EntryValue(int sheet, int row, int column, const CellEntry* cell) const {
    try {
        return EntryValue(cell, column);
    } catch (const SpreadsheetError& e) {
        if (e.Kind() != SpreadsheetErrorKind::Damaged)
            throw;
        const std::string name = SheetName(sheet);
        const std::string where = FormatCellRef(row + 1, column + 1);
        throw SpreadsheetError(std::string(e.what()) + " (cell " + name + "!" + where + ")",
                               SpreadsheetErrorKind::Damaged, FormulaCellInfo{name, where, {}});
    }
}

// Reads the entry's first record. Row, column and XF take the first six bytes of each cell record,
// so values start at offset 6. An entry of any other type (BLANK, MULBLANK) gives an empty value.
CellValue Biff8Workbook::EntryValue(const CellEntry* cell, int column) const {
    CellValue v;
    if (!cell)
        return v;
    const Record& r = cell->records.front();
    auto text = [&](const std::u16string& s) {
        v.type = CellValue::Type::String;
        v.text = Utf16ToUtf8(s);
    };
    auto number = [&](double d) {
        // A stored NaN or infinity is treated as damage.
        if (!std::isfinite(d))
            bin::Damaged("the value is no number a cell can hold");
        v.type = CellValue::Type::Number;
        v.number = d;
    };
    switch (r.type) {
    case rt::kLabelSst:
        if (!sst_)
            bin::Damaged("a cell refers to a shared string but the workbook has none");
        text(sst_->At(bin::U32(r.data, 6)).text);
        break;
    case rt::kLabel:
    case rt::kRString: {
        std::size_t at = 6;
        if (older_) {
            const std::size_t count = bin::U16(r.data, at);
            if (r.data.size() < at + 2 + count)
                bin::Damaged("a text runs past the end of its record");
            text(ByteText(std::span(r.data).subspan(at + 2, count)));
        } else {
            text(ReadUnicodeString(r.data, at));
        }
        break;
    }
    case rt::kRk:
        number(DecodeRk(bin::U32(r.data, 6)));
        break;
    case rt::kMulRk:
        // Each MULRK value takes 6 bytes (an XF and an RK). Example: with first = 3, column 5
        // reads at 6 + 6*2 = 18.
        number(DecodeRk(bin::U32(r.data, 6 + 6 * static_cast<std::size_t>(column - cell->first))));
        break;
    case rt::kNumber:
        number(bin::F64(r.data, 6));
        break;
    case rt::kBoolErr:
        // A nonzero byte 7 makes byte 6 an error code; otherwise byte 6 is the boolean.
        if (bin::U8(r.data, 7)) {
            v.type = CellValue::Type::Error;
            v.errorCode = bin::U8(r.data, 6);
        } else {
            v.type = CellValue::Type::Bool;
            v.boolean = bin::U8(r.data, 6) != 0;
        }
        break;
    case rt::kFormula:
        // 0xFFFF in bytes 12-13 marks a result that is not a number. Its type is then in byte 6 (0
        // text, 1 boolean, 2 error, 3 empty text) and its value in byte 8. Otherwise the eight
        // bytes at 6 are a double.
        if (bin::U16(r.data, 12) != 0xFFFF) {
            number(bin::F64(r.data, 6));
            break;
        }
        switch (bin::U8(r.data, 6)) {
        case 0:
            if (older_) {
                // The result's STRING record holds an 8-bit text with a two-byte length.
                auto it = std::find_if(cell->records.begin() + 1, cell->records.end(),
                                       [](const Record& f) { return f.type == rt::kString; });
                if (it == cell->records.end()) {
                    text(u"");
                    break;
                }
                const std::size_t count = bin::U16(it->data, 0);
                if (it->data.size() < 2 + count)
                    bin::Damaged("a text runs past the end of its record");
                text(ByteText(std::span(it->data).subspan(2, count)));
            } else {
                text(StringResult(*cell));
            }
            break;
        case 1:
            v.type = CellValue::Type::Bool, v.boolean = bin::U8(r.data, 8) != 0;
            break;
        case 2:
            v.type = CellValue::Type::Error, v.errorCode = bin::U8(r.data, 8);
            break;
        case 3:
            text(u"");
            break;
        default:
            bin::Damaged("a formula has a result of unknown type");
        }
        break;
    default:
        break; // BLANK, MULBLANK: a formatted empty cell
    }
    return v;
}

// Counts XF records in order. XF 15 is returned whenever it is a cell format, even if a
// Normal-parented one came earlier; otherwise the first cell format with parent 0, else the first
// cell format, else nothing.
std::optional<std::uint16_t> Biff8Workbook::FindDefaultCellXf() const {
    // XF 15 in the spreadsheet program's own files; writers that put more style formats first (sixteen,
    // say) have their default in the first cell format whose parent is the Normal style.
    std::optional<std::uint16_t> first, normal;
    std::uint16_t n = 0;
    for (const Record& r : globals_) {
        if (r.type != rt::kXf)
            continue;
        if (!IsStyleXf(r)) {
            if (n == kDefaultCellXf)
                return n;
            if (!first)
                first = n;
            if (!normal && r.data.size() >= 6 && (bin::U16(r.data, 4) >> 4) == 0)
                normal = n;
        }
        ++n;
    }
    return normal ? normal : first;
}

// When the workbook has no cell format, one is made from the first XF. Masking offset 4 with
// 0x000B clears the style bit and the parent; byte 9 keeps only its low two bits, so 0x08 (own
// font, as SetCellFont uses it) is cleared. AddXf reuses an identical record.
std::uint16_t Biff8Workbook::DefaultCellXf() {
    if (const auto xf = FindDefaultCellXf())
        return *xf;
    const std::size_t normal = Nth(rt::kXf, 0);
    if (normal == kNone || globals_[normal].data.size() < 20)
        bin::Damaged("the workbook has no cell format");
    // A cell format that takes everything from the Normal style.
    Record format = globals_[normal];
    bin::Put16(format.data, 4, static_cast<std::uint16_t>(bin::U16(format.data, 4) & 0x000B));
    format.data[9] &= 0x03;
    return AddXf(format);
}

bool Biff8Workbook::IsCellFormat(std::uint16_t xf) const {
    const std::size_t x = Nth(rt::kXf, xf);
    return x != kNone && !IsStyleXf(globals_[x]);
}

// Falls back when the cell has no record or names a missing or style XF. The result is 0 when the
// workbook has no cell format at all, so it may not be a cell format.
std::uint16_t Biff8Workbook::CellXf(int sheet, int row, int column) const {
    if (const auto xf = Worksheet(sheet).CellXf(row, column); xf && IsCellFormat(*xf))
        return *xf;
    return FindDefaultCellXf().value_or(0);
}

// Every record that editing writes gets a cell format, creating one through DefaultCellXf when
// needed.
std::uint16_t Biff8Workbook::EditXf(int sheet, int row, int column) {
    const std::uint16_t xf = CellXf(sheet, row, column);
    return IsCellFormat(xf) ? xf : DefaultCellXf();
}

// Only a replaced LABELSST held a reference. SetCellText counts the new reference before this
// release, so writing the same text again leaves the total unchanged.
void Biff8Workbook::ReleaseStringCell(const std::optional<Record>& previous) {
    if (previous && previous->type == rt::kLabelSst && sst_)
        sst_->AdjustReferences(-1);
}

void Biff8Workbook::CheckEditable() const {
    if (older_)
        throw SpreadsheetError(
            "The workbook is in an older spreadsheet format (Excel 5.0/95) that this program "
            "can read but not change",
            sheet::SpreadsheetErrorKind::OlderFormat);
}

std::u16string Biff8Workbook::ByteText(std::span<const std::uint8_t> bytes) const {
    // GBK texts may hold what GB18030 reads beyond GBK (four-byte characters, codes GBK leaves out).
    if (codePage_ == platform::kCodePageGbk || codePage_ == platform::kCodePageBig5)
        return platform::CodePageFileTextToUtf16(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), codePage_);
    // Western (1252, and what else an older workbook names): Latin-1 with the 1252 characters 0x80-0x9F.
    static constexpr char16_t k1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                           0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::u16string out;
    for (std::uint8_t b : bytes)
        out.push_back(b >= 0x80 && b < 0xA0 ? k1252[b - 0x80] : static_cast<char16_t>(b));
    return out;
}

void Biff8Workbook::SetCellText(int sheet, int row, int column, const std::u16string& text) {
    CheckEditable();
    CheckCell(row, column);
    Biff8Sheet& s = Worksheet(sheet);
    const std::uint16_t xf = EditXf(sheet, row, column);
    Record r;
    bin::Add16(r.data, static_cast<std::uint16_t>(row));
    bin::Add16(r.data, static_cast<std::uint16_t>(column));
    bin::Add16(r.data, xf);
    // An empty text on a cell without a record does nothing. On an existing cell it writes a BLANK
    // that keeps the cell's format.
    if (text.empty()) {
        // An empty text empties the cell; its format stays.
        if (!s.FindCell(row, column))
            return;
        r.type = rt::kBlank;
        ReleaseStringCell(s.PutCell(row, column, std::move(r)));
        NoteValuesChanged();
        return;
    }
    if (text.size() > kMaxCellTextUnits)
        throw SpreadsheetError("The text is too long for a worksheet cell");
    // A workbook without shared strings gets a table, and its SST marker goes before the last
    // global record, which is the globals' EOF.
    if (!sst_) {
        sst_.emplace();
        globals_.insert(globals_.end() - 1, Record{rt::kSst, {}});
    }
    r.type = rt::kLabelSst;
    // Add returns the index of an existing plain string with the same text.
    bin::Add32(r.data, sst_->Add(text));
    sst_->AdjustReferences(1);
    ReleaseStringCell(s.PutCell(row, column, std::move(r)));
    NoteValuesChanged();
}

// Always writes a NUMBER record with an 8-byte double, even for values an RK could hold.
void Biff8Workbook::SetCellNumber(int sheet, int row, int column, double value) {
    CheckEditable();
    CheckCell(row, column);
    if (!std::isfinite(value))
        throw SpreadsheetError("A worksheet cell cannot hold this number");
    Record r{rt::kNumber, {}};
    bin::Add16(r.data, static_cast<std::uint16_t>(row));
    bin::Add16(r.data, static_cast<std::uint16_t>(column));
    bin::Add16(r.data, EditXf(sheet, row, column));
    bin::AddF64(r.data, value);
    ReleaseStringCell(Worksheet(sheet).PutCell(row, column, std::move(r)));
    NoteValuesChanged();
}

// n counts from 0 and is only decremented on a match.
std::size_t Biff8Workbook::Nth(std::uint16_t type, std::size_t n) const {
    for (std::size_t i = 0; i < globals_.size(); ++i)
        if (globals_[i].type == type && n-- == 0)
            return i;
    return kNone;
}

std::size_t Biff8Workbook::Count(std::uint16_t type) const {
    return static_cast<std::size_t>(
        std::count_if(globals_.begin(), globals_.end(), [&](const Record& r) { return r.type == type; }));
}

// A missing XF, or one shorter than 16 bytes, uses font number 0. A font number that has no record
// falls back to the first FONT record.
const Record& Biff8Workbook::FontOfXf(std::uint16_t xf) const {
    const std::size_t x = Nth(rt::kXf, xf);
    std::size_t font = 0;
    if (x != kNone && globals_[x].data.size() >= 16) {
        font = bin::U16(globals_[x].data, 0);
        // Example: font number 5 becomes Nth(kFont, 4), the fifth FONT record.
        if (font >= 4)
            --font; // font number 4 does not exist; the records after it count from 5
    }
    std::size_t f = Nth(rt::kFont, font);
    if (f == kNone)
        f = Nth(rt::kFont, 0);
    if (f == kNone || globals_[f].data.size() < 14)
        bin::Damaged("the workbook has no usable font");
    return globals_[f];
}

// Indexes 0-7 always give the default colours, and 64 and above give 0. PALETTE holds a count at
// offset 0 and then 4 bytes per colour from index 8. Example: icv 10 is read at 2 + 4*2 = 10, with
// bytes packed as b0 | b1<<8 | b2<<16.
std::uint32_t Biff8Workbook::PaletteColor(std::uint16_t icv) const {
    if (icv < 8)
        return RgbToBgr(DefaultPaletteRgb(icv));
    if (icv >= 64)
        return 0; // system colours: the automatic text colour
    if (std::size_t p = Nth(rt::kPalette, 0); p != kNone) {
        const Bytes& d = globals_[p].data;
        const std::size_t at = 2 + 4 * static_cast<std::size_t>(icv - 8);
        if (icv - 8 < bin::U16(d, 0) && at + 3 <= d.size())
            return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16));
    }
    return RgbToBgr(DefaultPaletteRgb(icv));
}

// Sums the squared differences of the three colour bytes over indexes 8-63. The strict < keeps the
// lowest index on a tie.
std::uint16_t Biff8Workbook::NearestPaletteIndex(std::uint32_t bgr) const {
    std::uint16_t best = 8;
    long bestDistance = -1;
    for (std::uint16_t icv = 8; icv < 64; ++icv) {
        const std::uint32_t c = PaletteColor(icv);
        long distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const long d = static_cast<long>((c >> shift) & 0xFF) - static_cast<long>((bgr >> shift) & 0xFF);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance)
            best = icv, bestDistance = distance;
    }
    return best;
}

FontInfo Biff8Workbook::CellFont(int sheet, int row, int column) const {
    const Record& font = FontOfXf(CellXf(sheet, row, column));
    FontInfo info;
    // Weight at offset 6 (600 or more counts as bold) and colour index at offset 4.
    info.bold = bin::U16(font.data, 6) >= 600;
    info.color = PaletteColor(bin::U16(font.data, 4));
    return info;
}

// An identical FONT record is reused. Otherwise the new one goes after the last FONT record. Font
// numbers skip 4, so with 4 FONT records before it, a new font is number 5.
std::uint16_t Biff8Workbook::AddFont(const Record& font) {
    auto number = [](std::size_t n) { return static_cast<std::uint16_t>(n < 4 ? n : n + 1); };
    std::size_t n = 0, last = kNone;
    for (std::size_t i = 0; i < globals_.size(); ++i) {
        if (globals_[i].type != rt::kFont)
            continue;
        if (globals_[i].data == font.data)
            return number(n);
        ++n;
        last = i;
    }
    globals_.insert(globals_.begin() + static_cast<std::ptrdiff_t>(last + 1), font);
    return number(n);
}

// An identical XF record is reused. Otherwise the new one goes after the last XF, so existing XF
// numbers stay the same.
std::uint16_t Biff8Workbook::AddXf(const Record& xf) {
    std::size_t n = 0, last = kNone;
    for (std::size_t i = 0; i < globals_.size(); ++i) {
        if (globals_[i].type != rt::kXf)
            continue;
        if (globals_[i].data == xf.data)
            return static_cast<std::uint16_t>(n);
        ++n;
        last = i;
    }
    if (n >= kMaxXfCount)
        throw SpreadsheetError("The workbook holds too many cell formats to add another");
    globals_.insert(globals_.begin() + static_cast<std::ptrdiff_t>(last + 1), xf);
    return static_cast<std::uint16_t>(n);
}

void Biff8Workbook::SetCellFont(int sheet, int row, int column, const FontChange& change) {
    CheckEditable();
    CheckCell(row, column);
    const std::uint16_t xf = EditXf(sheet, row, column);
    // The key is the source XF with the bold and colour requests, -1 meaning no change. Cells with
    // the same XF and the same change then share one new XF, and the XF and font searches are not
    // repeated.
    const auto key = std::make_tuple(xf, change.bold ? int{*change.bold} : -1,
                                     change.color ? std::int64_t{*change.color} : std::int64_t{-1});
    auto cached = restyled_.find(key);
    std::uint16_t target;
    if (cached != restyled_.end()) {
        target = cached->second;
    } else {
        const std::size_t x = Nth(rt::kXf, xf);
        if (x == kNone || globals_[x].data.size() < 20)
            bin::Damaged("cell " + SheetName(sheet) + "!" + FormatCellRef(row + 1, column + 1) +
                         " refers to cell format " + std::to_string(xf) + ", which does not exist");
        Record font = FontOfXf(xf);
        if (change.bold) {
            // Weight, and the old bold flag that some readers still go by.
            bin::Put16(font.data, 6, *change.bold ? 700 : 400);
            const std::uint16_t flags = bin::U16(font.data, 2);
            bin::Put16(font.data, 2,
                       static_cast<std::uint16_t>(*change.bold ? (flags | 0x0001) : (flags & ~0x0001)));
        }
        if (change.color)
            bin::Put16(font.data, 4, NearestPaletteIndex(*change.color & 0xFFFFFF));
        Record format = globals_[x];
        // The font number goes in at offset 0 of the copied XF.
        bin::Put16(format.data, 0, AddFont(font));
        format.data[9] |= 0x08; // this cell format sets its own font
        target = AddXf(format);
        restyled_.emplace(key, target);
    }
    Worksheet(sheet).SetCellXf(row, column, target);
}

double Biff8Workbook::ColumnWidth(int sheet, int column) const {
    return Worksheet(sheet).ColumnWidth(column);
}

// Only the column is range-checked. NaN and negative widths are refused, and the width is stored
// in 1/256 of a character: 8.5 characters gives 2176.
void Biff8Workbook::SetColumnWidth(int sheet, int column, double characters) {
    CheckEditable();
    CheckCell(0, column);
    if (!std::isnan(characters) && characters < 0)
        throw SpreadsheetError("A column width cannot be negative");
    if (std::isnan(characters))
        throw SpreadsheetError("A column width must be a number");
    // A column is at most 255 characters wide; a wider fit takes the widest column there is.
    const double width = std::min(characters, 255.0);
    // The column keeps its own cell format; one that names a style format gets the default instead.
    const auto own = Worksheet(sheet).ColumnXf(column);
    const std::uint16_t xf = own && IsCellFormat(*own) ? *own : DefaultCellXf();
    Worksheet(sheet).SetColumnWidth(column, static_cast<std::uint16_t>(std::lround(width * 256)), xf);
}

// Offset 10 of WINDOW1 holds the active tab as a sheet-list index. It is mapped back to a
// worksheet number, with 0 when WINDOW1 is missing or short or the tab is not a worksheet.
int Biff8Workbook::ActiveSheet() const {
    const std::size_t w = Nth(rt::kWindow1, 0);
    if (w == kNone || globals_[w].data.size() < 12)
        return 0;
    const std::size_t tab = bin::U16(globals_[w].data, 10);
    for (std::size_t i = 0; i < worksheets_.size(); ++i)
        if (worksheets_[i] == tab)
            return static_cast<int>(i);
    return 0;
}

void Biff8Workbook::SetActiveSheet(int sheet) {
    CheckEditable();
    Worksheet(sheet);
    const auto tab = static_cast<std::uint16_t>(worksheets_[static_cast<std::size_t>(sheet)]);
    // Writes the tab at offset 10, pulls the first shown tab at offset 12 back when it lies
    // beyond, and sets offset 14 to 1. A WINDOW1 shorter than 16 bytes is left untouched.
    if (const std::size_t w = Nth(rt::kWindow1, 0); w != kNone && globals_[w].data.size() >= 16) {
        Bytes& d = globals_[w].data;
        bin::Put16(d, 10, tab);
        if (bin::U16(d, 12) > tab)
            bin::Put16(d, 12, tab);
        bin::Put16(d, 14, 1);
    }
    // Every worksheet's selection is set, and only the chosen one is selected.
    for (int i = 0; i < SheetCount(); ++i)
        Worksheet(i).SetSelected(i == sheet);
}

} // namespace sheet::biff
