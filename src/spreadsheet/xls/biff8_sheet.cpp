// Worksheet substream: cell table model, edits and writing.
#include "spreadsheet/xls/biff8_sheet.h"

#include <algorithm>
#include <cmath>

namespace sheet::biff {
namespace {

// Means "not found" for the item indexes returned by FindTopLevel and used in SetColumnWidth and
// Serialize.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// CellTable writes rows in blocks of this many ROW records, each block followed by its cell
// records and one DBCELL.
constexpr int kRowsPerBlock = 32;

bool IsCellRecord(std::uint16_t type) {
    switch (type) {
    case rt::kBlank:
    case rt::kNumber:
    case rt::kLabel:
    case rt::kBoolErr:
    case rt::kFormula:
    case rt::kRk:
    case rt::kMulRk:
    case rt::kMulBlank:
    case rt::kLabelSst:
    case rt::kRString:
        return true;
    default:
        return false;
    }
}

// Records that belong to the cell record before them: a formula's text result (STRING), shared,
// array and table formula records, and CONTINUE records.
bool IsFollower(std::uint16_t type) {
    return type == rt::kString || type == rt::kShrFmla || type == rt::kArray || type == rt::kTable ||
           type == rt::kContinue;
}

// Smallest body Parse accepts for each cell type, so that the row, column, format and value reads
// afterwards stay in range. MULRK needs 12 bytes: row, first column, one 6-byte slot and the last
// column.
std::size_t MinimumSize(std::uint16_t type) {
    switch (type) {
    case rt::kNumber:
        return 14;
    case rt::kLabel:
    case rt::kRString:
        return 8;
    case rt::kBoolErr:
        return 8;
    case rt::kFormula:
        return 20;
    case rt::kRk:
    case rt::kLabelSst:
        return 10;
    case rt::kMulRk:
        return 12;
    case rt::kMulBlank:
        return 8;
    default:
        return 6;
    }
}

// Width of one column slot in a MULRK (format + RK) or MULBLANK (format) record.
std::size_t SlotSize(std::uint16_t type) {
    return type == rt::kMulRk ? 6 : 2;
}

// Builds one entry from a nonempty run of MULRK or MULBLANK slots. A run of one becomes a single
// RK or BLANK record, which has no trailing last-column field. Example: three MULRK slots at first
// 5 give first 5, last 7 and a body of 4 + 18 + 2 bytes.
CellEntry MakeEntry(std::uint16_t type, int row, int first, std::span<const std::uint8_t> slots) {
    const std::size_t slot = SlotSize(type);
    const std::size_t n = slots.size() / slot;
    CellEntry e;
    e.first = static_cast<std::uint16_t>(first);
    e.last = static_cast<std::uint16_t>(first + n - 1);
    Record r;
    if (n == 1) {
        r.type = type == rt::kMulRk ? rt::kRk : rt::kBlank;
        bin::Add16(r.data, static_cast<std::uint16_t>(row));
        bin::Add16(r.data, e.first);
        r.data.insert(r.data.end(), slots.begin(), slots.end());
    } else {
        r.type = type;
        bin::Add16(r.data, static_cast<std::uint16_t>(row));
        bin::Add16(r.data, e.first);
        r.data.insert(r.data.end(), slots.begin(), slots.end());
        bin::Add16(r.data, e.last);
    }
    e.records.push_back(std::move(r));
    return e;
}

} // namespace

// Keeps every record in items_ in stream order and builds the cell model beside it: rows_ holds
// each ROW record and, per row, the cell entries keyed by first column. Items marked cell (ROW,
// DBCELL, cell records and their followers) are the ones Serialize drops and regenerates once
// cells change.
Biff8Sheet Biff8Sheet::Parse(std::vector<Record> records) {
    Biff8Sheet sheet;
    int depth = 0;
    bool previousCell = false;
    std::optional<std::pair<int, int>> lastCell; // row, first column of the entry followers attach to
    for (std::size_t i = 0; i < records.size(); ++i) {
        Item item{std::move(records[i]), false, false};
        const std::uint16_t type = item.record.type;
        // A BOF after the first record opens an embedded substream. Its records, up to and
        // including its EOF, are kept as nested and never read as cells.
        if (type == rt::kBof && i > 0)
            ++depth;
        item.nested = depth > 0;
        if (type == rt::kEof && depth > 0)
            --depth;
        if (!item.nested) {
            const auto& d = item.record.data;
            if (type == rt::kRow) {
                if (d.size() < 16)
                    bin::Damaged("a row record is too short");
                sheet.rows_[bin::U16(d, 0)].row = item.record;
                item.cell = true;
                // Followers that come after a ROW or DBCELL attach to no cell.
                lastCell.reset();
            } else if (type == rt::kDbCell) {
                item.cell = true;
                lastCell.reset();
            } else if (IsCellRecord(type)) {
                if (d.size() < MinimumSize(type))
                    bin::Damaged("a cell record is too short");
                CellEntry e;
                const int row = bin::U16(d, 0);
                e.first = bin::U16(d, 2);
                e.last = e.first;
                if (type == rt::kMulRk || type == rt::kMulBlank) {
                    const std::size_t slot = SlotSize(type);
                    // A MULRK or MULBLANK body is row, first column, the slots and a two-byte last
                    // column, so 6 bytes are not slots. Example: a 12-byte MULBLANK holds 3 slots,
                    // and with first column 10 its entry covers 10 to 12. The stored last column
                    // is not read; the slot count sets the range.
                    if ((d.size() - 6) % slot != 0)
                        bin::Damaged("a multiple-cell record has a wrong length");
                    const std::size_t n = (d.size() - 6) / slot;
                    if (e.first + n - 1 > 0xFFFF)
                        bin::Damaged("a multiple-cell record runs past the last column");
                    e.last = static_cast<std::uint16_t>(e.first + n - 1);
                }
                e.records.push_back(item.record);
                lastCell = {row, e.first};
                sheet.AddCellEntry(row, std::move(e));
                item.cell = true;
            } else if (IsFollower(type) && previousCell) {
                item.cell = true;
                if (lastCell) {
                    RowEntry& row = sheet.rows_[lastCell->first];
                    auto it = sheet.Covering(row, lastCell->second);
                    if (it != row.cells.end())
                        it->second.records.push_back(item.record);
                }
            }
        }
        previousCell = item.cell;
        sheet.items_.push_back(std::move(item));
    }
    return sheet;
}

// Checks the substream type in the second field of the sheet's first record, its BOF.
bool Biff8Sheet::IsWorksheet() const {
    return !items_.empty() && items_[0].record.data.size() >= 4 &&
           bin::U16(items_[0].record.data, 2) == 0x0010;
}

// Entries are keyed by first column and do not overlap, so the only one that can cover column is
// the last one starting at or before it. Example: with entries 2..4 and 7..7, column 3 finds 2..4,
// and column 5 finds none and returns end().
std::map<std::uint16_t, CellEntry>::iterator Biff8Sheet::Covering(RowEntry& row, int column) {
    if (column < 0 || column > 0xFFFF)
        return row.cells.end();
    auto it = row.cells.upper_bound(static_cast<std::uint16_t>(column));
    if (it == row.cells.begin())
        return row.cells.end();
    --it;
    return column <= it->second.last ? it : row.cells.end();
}

// Removes every entry whose range meets [first, last], starting with one that began earlier but
// still covers first. A single cell inside an older MULRK drops that whole older record.
void Biff8Sheet::AddCellEntry(int row, CellEntry entry) {
    auto& cells = rows_[row].cells;
    // A later record for the same cell replaces the earlier one.
    auto it = cells.upper_bound(entry.first);
    if (it != cells.begin() && std::prev(it)->second.last >= entry.first)
        --it;
    while (it != cells.end() && it->second.first <= entry.last)
        it = cells.erase(it);
    cells.emplace_hint(it, entry.first, std::move(entry));
}

const CellEntry* Biff8Sheet::FindCell(int row, int column) const {
    auto r = rows_.find(row);
    if (r == rows_.end())
        return nullptr;
    // Covering only reads the row here, so the const_cast does not modify it.
    auto it = Covering(const_cast<RowEntry&>(r->second), column);
    return it == r->second.cells.end() ? nullptr : &it->second;
}

// Finds the SHRFMLA whose row and column range holds (row, column): first among the anchor cell's
// followers, then among all cell records from the anchor row through row.
const Record* Biff8Sheet::SharedFormula(int anchorRow, int anchorColumn, int row, int column) const {
    // SHRFMLA: first and last row (two bytes each), first and last column (one byte each).
    auto covers = [&](const Record& r) {
        return r.type == rt::kShrFmla && r.data.size() >= 10 && row >= bin::U16(r.data, 0) &&
               row <= bin::U16(r.data, 2) && column >= bin::U8(r.data, 4) && column <= bin::U8(r.data, 5);
    };
    if (const CellEntry* anchor = FindCell(anchorRow, anchorColumn))
        for (const Record& r : anchor->records)
            if (covers(r))
                return &r;
    // Writers put the record after the first formula of the range, which need not be the anchor.
    for (auto it = rows_.lower_bound(anchorRow); it != rows_.end() && it->first <= row; ++it)
        for (const auto& [first, cell] : it->second.cells)
            for (const Record& r : cell.records)
                if (covers(r))
                    return &r;
    return nullptr;
}

std::optional<std::uint16_t> Biff8Sheet::CellXf(int row, int column) const {
    const CellEntry* e = FindCell(row, column);
    if (!e)
        return std::nullopt;
    const Record& r = e->records.front();
    if (r.type == rt::kMulRk || r.type == rt::kMulBlank)
        return bin::U16(r.data, 4 + SlotSize(r.type) * static_cast<std::size_t>(column - e->first));
    // Single-cell records store the format index right after row and column.
    return bin::U16(r.data, 4);
}

// Bounding box of the cells, 1-based (top-left row and column, then counts); rows holding only a
// ROW record are left out. It is cached in used_ until PutCell or SetCellXf resets it. Example:
// cells in 0-based rows 2..4 and columns 1..3 give {3, 2, 3, 3}; no cells give a default CellArea.
CellArea Biff8Sheet::UsedArea() const {
    if (used_)
        return *used_;
    int firstRow = -1, lastRow = -1, firstColumn = 0x10000, lastColumn = -1;
    for (const auto& [row, entry] : rows_) {
        if (entry.cells.empty())
            continue;
        if (firstRow < 0)
            firstRow = row;
        lastRow = row;
        firstColumn = std::min<int>(firstColumn, entry.cells.begin()->second.first);
        lastColumn = std::max<int>(lastColumn, entry.cells.rbegin()->second.last);
    }
    CellArea area;
    if (firstRow >= 0)
        area = {firstRow + 1, firstColumn + 1, lastRow - firstRow + 1, lastColumn - firstColumn + 1};
    used_ = area;
    return area;
}

// Row-major search for the first non-blank cell at or after (row, column). An entry starting
// before column but covering it returns column itself. Example: a MULRK 2..6 searched from column
// 4 gives (row, 4). BLANK and MULBLANK entries are skipped as a whole.
std::optional<CellPosition> Biff8Sheet::NextValueCell(int row, int column) const {
    for (auto r = rows_.lower_bound(row); r != rows_.end(); ++r) {
        const int from = r->first == row ? column : 0;
        for (const auto& [first, entry] : r->second.cells) {
            const std::uint16_t type = entry.records.front().type;
            if (entry.last < from || type == rt::kBlank || type == rt::kMulBlank)
                continue;
            return CellPosition{r->first, std::max<int>(from, first)};
        }
    }
    return std::nullopt;
}

// Replaces or creates the cell at (row, column) with record and returns the cell's former first
// record, or nullopt for a new cell. It marks the cells changed, so Serialize rebuilds the cell
// table.
std::optional<Record> Biff8Sheet::PutCell(int row, int column, Record record) {
    cellsChanged_ = true;
    used_.reset();
    RowEntry& r = rows_[row];
    std::optional<Record> previous;
    std::vector<Record> kept; // a formula's shared or array formula stays with the cell
    auto it = Covering(r, column);
    if (it != r.cells.end()) {
        if (const Record& old = it->second.records.front();
            old.type == rt::kMulRk || old.type == rt::kMulBlank) {
            // Copies are needed because erasing the entry below frees the record these spans would
            // point into.
            const Record multiple = old;
            const CellEntry whole = it->second;
            const std::size_t slot = SlotSize(multiple.type);
            const std::span<const std::uint8_t> slots(multiple.data.data() + 4, multiple.data.size() - 6);
            // Splits the multiple-cell record into up to three: the slots before column, column
            // alone, and the slots after. Example: MULRK 2..6 and column 4 give at 2, left 2..3
            // from slot bytes 0..11, right 5..6 from byte 18 on, and column 4 as a single RK from
            // bytes 12..17. previous is then that single RK.
            const std::size_t at = static_cast<std::size_t>(column - whole.first);
            r.cells.erase(it);
            if (at > 0) {
                CellEntry left = MakeEntry(multiple.type, row, whole.first, slots.subspan(0, at * slot));
                r.cells.emplace(left.first, std::move(left));
            }
            if (column < whole.last) {
                CellEntry right = MakeEntry(multiple.type, row, column + 1, slots.subspan((at + 1) * slot));
                r.cells.emplace(right.first, std::move(right));
            }
            it = r.cells
                     .emplace(static_cast<std::uint16_t>(column),
                              MakeEntry(multiple.type, row, column, slots.subspan(at * slot, slot)))
                     .first;
        }
        CellEntry& cell = it->second;
        previous = cell.records.front();
        // Shared, array and table formula records, and any CONTINUE after them, are kept. An old
        // STRING result and its CONTINUE records are dropped, since they hold the value being
        // replaced.
        bool keep = false;
        for (std::size_t i = 1; i < cell.records.size(); ++i) {
            const auto type = cell.records[i].type;
            if (type == rt::kShrFmla || type == rt::kArray || type == rt::kTable)
                keep = true;
            else if (type == rt::kString)
                keep = false;
            if (keep)
                kept.push_back(cell.records[i]);
        }
        cell.records.clear();
        cell.records.push_back(std::move(record));
        cell.records.insert(cell.records.end(), kept.begin(), kept.end());
        return previous;
    }
    CellEntry e;
    e.first = e.last = static_cast<std::uint16_t>(column);
    e.records.push_back(std::move(record));
    AddCellEntry(row, std::move(e));
    return previous;
}

// Writes a formula's computed result. value is copied into the FORMULA body from offset 6, after
// row, column and format. result.text (STRING and CONTINUE records, or none) replaces the old text
// records at the end of the followers. Does nothing when the cell is missing or holds no formula.
void Biff8Sheet::SetFormulaResult(int row, int column, const StoredResult& result) {
    auto r = rows_.find(row);
    if (r == rows_.end())
        return;
    auto it = Covering(r->second, column);
    if (it == r->second.cells.end() || it->second.records.front().type != rt::kFormula)
        return;
    std::vector<Record>& records = it->second.records;
    // The records of the old text result: STRING and the CONTINUE records after it.
    auto first = std::find_if(records.begin() + 1, records.end(),
                              [](const Record& f) { return f.type == rt::kString; });
    auto last = first == records.end() ? first : std::next(first);
    while (last != records.end() && last->type == rt::kContinue)
        ++last;
    Bytes& data = records.front().data;
    const bool sameText = static_cast<std::size_t>(last - first) == result.text.size() &&
                          std::equal(first, last, result.text.begin(), [](const Record& a, const Record& b) {
                              return a.type == b.type && a.data == b.data;
                          });
    // An unchanged result leaves cellsChanged_ as it was, so an untouched sheet is still written
    // byte for byte.
    if (sameText && std::equal(result.value.begin(), result.value.end(), data.begin() + 6))
        return;
    std::copy(result.value.begin(), result.value.end(), data.begin() + 6);
    records.erase(first, last);
    records.insert(records.end(), result.text.begin(), result.text.end());
    cellsChanged_ = true;
}

// Sets one cell's format index. With no cell there, a BLANK carrying xf is added through PutCell.
// Inside a MULRK or MULBLANK only that slot changes and the record is not split.
void Biff8Sheet::SetCellXf(int row, int column, std::uint16_t xf) {
    cellsChanged_ = true;
    used_.reset();
    RowEntry& r = rows_[row];
    auto it = Covering(r, column);
    if (it == r.cells.end()) {
        Record blank{rt::kBlank, {}};
        bin::Add16(blank.data, static_cast<std::uint16_t>(row));
        bin::Add16(blank.data, static_cast<std::uint16_t>(column));
        bin::Add16(blank.data, xf);
        PutCell(row, column, std::move(blank));
        return;
    }
    Record& rec = it->second.records.front();
    if (rec.type == rt::kMulRk || rec.type == rt::kMulBlank)
        bin::Put16(rec.data, 4 + SlotSize(rec.type) * static_cast<std::size_t>(column - it->second.first),
                   xf);
    else
        bin::Put16(rec.data, 4, xf);
}

// Index in items_ of the first record of type outside embedded substreams, or kNone.
std::size_t Biff8Sheet::FindTopLevel(std::uint16_t type) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].nested && items_[i].record.type == type)
            return i;
    return kNone;
}

// Width in characters: COLINFO and STANDARDWIDTH store 1/256 of a character, DEFCOLWIDTH whole
// characters. Example: a COLINFO width of 2304 gives 9.0. With none of these records, the width is
// 8.
double Biff8Sheet::ColumnWidth(int column) const {
    for (const Item& item : items_) {
        if (item.nested || item.record.type != rt::kColInfo || item.record.data.size() < 10)
            continue;
        const auto& d = item.record.data;
        if (column >= bin::U16(d, 0) && column <= bin::U16(d, 2))
            return bin::U16(d, 4) / 256.0;
    }
    if (std::size_t i = FindTopLevel(rt::kStandardWidth); i != kNone && items_[i].record.data.size() >= 2)
        return bin::U16(items_[i].record.data, 0) / 256.0;
    if (std::size_t i = FindTopLevel(rt::kDefColWidth); i != kNone && items_[i].record.data.size() >= 2)
        return bin::U16(items_[i].record.data, 0);
    return 8;
}

// Format index from offset 6 of the first COLINFO whose range holds column; nullopt when none
// does.
std::optional<std::uint16_t> Biff8Sheet::ColumnXf(int column) const {
    for (const Item& item : items_) {
        if (item.nested || item.record.type != rt::kColInfo || item.record.data.size() < 10)
            continue;
        const auto& d = item.record.data;
        if (column >= bin::U16(d, 0) && column <= bin::U16(d, 2))
            return bin::U16(d, 6);
    }
    return std::nullopt;
}

// Gives column its own COLINFO with width256 and xf. It either splits a record whose range holds
// column or inserts a new one, so the COLINFO records stay in column order.
void Biff8Sheet::SetColumnWidth(int column, std::uint16_t width256, std::uint16_t xf) {
    std::size_t after = kNone; // the last column record before the column
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (item.nested || item.record.type != rt::kColInfo || item.record.data.size() < 10)
            continue;
        // A copy, because items_ is changed below while part still reads the original body.
        const Bytes d = item.record.data;
        const int first = bin::U16(d, 0);
        const int last = bin::U16(d, 2);
        if (last < column)
            after = i;
        if (column < first || column > last)
            continue;
        // Split the range so that only this column changes.
        std::vector<Item> parts;
        // Each part copies the old body, so the options and other fields carry over; only the
        // target gets the new width, format and option bit 0x0002. Example: COLINFO 2..6 with
        // column 4 becomes 2..3, 4..4 and 5..6 in the same place.
        auto part = [&](int from, int to, bool target) {
            Item p{{rt::kColInfo, d}, false, false};
            bin::Put16(p.record.data, 0, static_cast<std::uint16_t>(from));
            bin::Put16(p.record.data, 2, static_cast<std::uint16_t>(to));
            if (target) {
                bin::Put16(p.record.data, 4, width256);
                bin::Put16(p.record.data, 6, xf);
                bin::Put16(p.record.data, 8, static_cast<std::uint16_t>(bin::U16(d, 8) | 0x0002));
            }
            parts.push_back(std::move(p));
        };
        if (first < column)
            part(first, column - 1, false);
        part(column, column, true);
        if (column < last)
            part(column + 1, last, false);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), parts.begin(), parts.end());
        return;
    }
    Item item{{rt::kColInfo, {}}, false, false};
    bin::Add16(item.record.data, static_cast<std::uint16_t>(column));
    bin::Add16(item.record.data, static_cast<std::uint16_t>(column));
    bin::Add16(item.record.data, width256);
    bin::Add16(item.record.data, xf);
    bin::Add16(item.record.data, 0x0002); // user-set width
    bin::Add16(item.record.data, 0);
    // Placement: after the last COLINFO that ends before column; else before the first COLINFO,
    // which then lies wholly after column; else before DIMENSIONS; else at the cell table anchor.
    std::size_t at = after != kNone ? after + 1 : kNone;
    if (at == kNone) {
        for (std::size_t i = 0; i < items_.size() && at == kNone; ++i)
            if (!items_[i].nested && items_[i].record.type == rt::kColInfo)
                at = i;
    }
    if (at == kNone)
        at = FindTopLevel(rt::kDimensions);
    if (at == kNone)
        at = CellTableAnchor();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

void Biff8Sheet::SetSelected(bool selected) {
    const std::size_t i = FindTopLevel(rt::kWindow2);
    if (i == kNone || items_[i].record.data.size() < 2)
        return;
    Bytes& d = items_[i].record.data;
    std::uint16_t flags = bin::U16(d, 0);
    // Both bits of 0x0600 in the WINDOW2 flags are set or cleared together.
    flags = selected ? (flags | 0x0600) : (flags & ~0x0600);
    bin::Put16(d, 0, flags);
}

// Where a rebuilt cell table goes: where the old one began, else after DIMENSIONS, else before the
// window settings, else before the end of the sheet.
std::size_t Biff8Sheet::CellTableAnchor() const {
    // The first cell item is a ROW, DBCELL or cell record, so a table rebuilt after edits lands
    // where the old one started.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].cell)
            return i;
    if (std::size_t i = FindTopLevel(rt::kDimensions); i != kNone)
        return i + 1;
    if (std::size_t i = FindTopLevel(rt::kWindow2); i != kNone)
        return i;
    return items_.empty() ? 0 : items_.size() - 1;
}

// Lays out the cell table as Serialize writes it. Each block of up to 32 rows holds the ROW
// records, then each row's cell records with their followers in column order, then a DBCELL with
// the offsets a reader uses to find them.
std::vector<Record> Biff8Sheet::CellTable() const {
    // Height for ROW records made here: the second field of DEFAULTROWHEIGHT if present, else
    // 0x00FF.
    std::uint16_t height = 0x00FF;
    if (std::size_t i = FindTopLevel(rt::kDefaultRowHeight); i != kNone && items_[i].record.data.size() >= 4)
        height = bin::U16(items_[i].record.data, 2);

    std::vector<Record> out;
    std::vector<const std::pair<const int, RowEntry>*> rows;
    for (const auto& row : rows_)
        if (row.second.row || !row.second.cells.empty())
            rows.push_back(&row);
    for (std::size_t start = 0; start < rows.size(); start += kRowsPerBlock) {
        const std::size_t end = std::min(rows.size(), start + kRowsPerBlock);
        std::size_t offset = 0; // bytes written in this block so far
        for (std::size_t i = start; i < end; ++i) {
            const auto& [number, entry] = *rows[i];
            Record row;
            if (entry.row) {
                row = *entry.row;
            } else {
                // A row that has only cells gets a new ROW record with the default height and the
                // fixed option fields written here.
                row.type = rt::kRow;
                bin::Add16(row.data, static_cast<std::uint16_t>(number));
                bin::Add16(row.data, 0);
                bin::Add16(row.data, 0);
                bin::Add16(row.data, height);
                bin::Add32(row.data, 0);
                bin::Add32(row.data, 0x000F0100);
            }
            if (!entry.cells.empty()) {
                // The column fields are rewritten from the cells as the first column and the last
                // column plus one. Example: cells 2..4 and 9 give 2 and 10.
                bin::Put16(row.data, 2, entry.cells.begin()->second.first);
                bin::Put16(row.data, 4, static_cast<std::uint16_t>(entry.cells.rbegin()->second.last + 1));
            }
            offset += RecordSize(row);
            out.push_back(std::move(row));
        }
        // DBCELL holds a 32-bit distance from the block's first ROW record to the DBCELL, then a
        // 16-bit step per row to that row's first cell. The first step counts from the start of
        // the second ROW record; each later step is the size of the previous row's cells. Example:
        // two 20-byte ROWs with 30 and 14 bytes of cells give steps 20 and 30 and a distance of
        // 84.
        Record db{rt::kDbCell, {}};
        bin::Add32(db.data, 0);
        std::size_t previous = RecordSize(out[out.size() - (end - start)]); // end of the first ROW record
        for (std::size_t i = start; i < end; ++i) {
            bin::Add16(db.data, static_cast<std::uint16_t>(offset - previous));
            previous = offset;
            for (const auto& [column, cell] : rows[i]->second.cells)
                for (const Record& r : cell.records) {
                    offset += RecordSize(r);
                    out.push_back(r);
                }
        }
        bin::Put32(db.data, 0, static_cast<std::uint32_t>(offset));
        out.push_back(std::move(db));
    }
    return out;
}

// Returns the sheet's bytes. position is where they start in the workbook stream and is needed for
// the absolute positions INDEX holds. Without cell edits, the records are written as read;
// otherwise the cell items are left out and CellTable is inserted at CellTableAnchor.
Bytes Biff8Sheet::Serialize(std::size_t position) const {
    std::vector<Record> records;
    records.reserve(items_.size());
    if (!cellsChanged_) {
        for (const Item& item : items_)
            records.push_back(item.record);
    } else {
        const std::size_t anchor = CellTableAnchor();
        // Runs one step past the end, so an anchor after the last item still gets the table.
        for (std::size_t i = 0; i <= items_.size(); ++i) {
            if (i == anchor) {
                std::vector<Record> table = CellTable();
                records.insert(records.end(), std::make_move_iterator(table.begin()),
                               std::make_move_iterator(table.end()));
            }
            if (i == items_.size())
                break;
            if (items_[i].cell)
                continue;
            records.push_back(items_[i].record);
            Record& r = records.back();
            // DIMENSIONS is refreshed from UsedArea, converted back to 0-based with last row and
            // column plus one, and is all zero when no row has cells. Example: area {3, 2, 3, 3}
            // writes rows 2 and 5 and columns 1 and 4.
            if (r.type == rt::kDimensions && !items_[i].nested && r.data.size() >= 12) {
                const CellArea area = UsedArea();
                const bool empty =
                    rows_.empty() || std::all_of(rows_.begin(), rows_.end(),
                                                 [](const auto& e) { return e.second.cells.empty(); });
                bin::Put32(r.data, 0, empty ? 0 : static_cast<std::uint32_t>(area.firstRow - 1));
                bin::Put32(r.data, 4,
                           empty ? 0 : static_cast<std::uint32_t>(area.firstRow - 1 + area.rowCount));
                bin::Put16(r.data, 8, empty ? 0 : static_cast<std::uint16_t>(area.firstColumn - 1));
                bin::Put16(r.data, 10,
                           empty ? 0 : static_cast<std::uint16_t>(area.firstColumn - 1 + area.columnCount));
            }
        }
    }

    // INDEX holds the stream positions of DEFCOLWIDTH and of every DBCELL: lay out, then fill it in.
    std::size_t index = kNone;
    std::size_t dbCells = 0;
    int depth = 0;
    // First pass: finds the first top-level INDEX and counts the top-level DBCELLs, skipping those
    // inside embedded substreams.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].type == rt::kBof && i > 0)
            ++depth;
        if (depth == 0 && records[i].type == rt::kIndex && index == kNone)
            index = i;
        if (depth == 0 && records[i].type == rt::kDbCell)
            ++dbCells;
        if (records[i].type == rt::kEof && depth > 0)
            --depth;
    }
    if (index != kNone) {
        // INDEX fields as filled here: rows at 4 and 8, the DEFCOLWIDTH position at 12, and one
        // 32-bit DBCELL position each from 16 on. Its size is fixed at this point, so the
        // positions computed below stay valid.
        records[index].data.resize(16 + 4 * dbCells, 0);
        if (cellsChanged_) {
            int first = -1, last = -1;
            for (const auto& [row, entry] : rows_)
                if (entry.row || !entry.cells.empty()) {
                    if (first < 0)
                        first = row;
                    last = row;
                }
            // First row and last row plus one over the rows with a ROW record or cells, the same
            // rows CellTable writes. These fields stay as read when cells did not change.
            bin::Put32(records[index].data, 4, first < 0 ? 0 : static_cast<std::uint32_t>(first));
            bin::Put32(records[index].data, 8, first < 0 ? 0 : static_cast<std::uint32_t>(last + 1));
        }
    }
    Bytes out;
    std::size_t dbCell = 0;
    depth = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].type == rt::kBof && i > 0)
            ++depth;
        // Records the absolute position of DEFCOLWIDTH and of each DBCELL as it is appended.
        if (index != kNone && depth == 0) {
            const auto at = static_cast<std::uint32_t>(position + out.size());
            if (records[i].type == rt::kDefColWidth)
                bin::Put32(records[index].data, 12, at);
            if (records[i].type == rt::kDbCell)
                bin::Put32(records[index].data, 16 + 4 * dbCell++, at);
        }
        if (records[i].type == rt::kEof && depth > 0)
            --depth;
        AppendRecord(out, records[i]);
    }
    // INDEX comes before what it points to: write it again now that the positions are known.
    if (index != kNone) {
        // The INDEX body sits after all the records before it plus its own four-byte header.
        std::size_t at = 0;
        for (std::size_t i = 0; i < index; ++i)
            at += RecordSize(records[i]);
        std::copy(records[index].data.begin(), records[index].data.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
    return out;
}

} // namespace sheet::biff
