#include "shell/model/cell_rows.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

namespace {
// A store with less than this much unused room is never compacted.
constexpr std::size_t kCompactThreshold = 1 << 20;
// Rows that continue each other are folded once this many of them end the list: a shorter run would
// cost about what it saves.
constexpr int kFoldedRun = 8;

// Cell indices and offsets within a row are kept in 32 bits.
std::uint32_t Narrow(std::size_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    return static_cast<std::uint32_t>(value);
}

// A kept row's first-cell index leaves the top bit free for the mark of a numbered row.
std::uint32_t CellIndex(std::size_t value) {
    if (value >= 0x80000000u)
        throw std::bad_alloc();
    return static_cast<std::uint32_t>(value);
}

// The number a first cell holds: 1 to 18 digits, no leading zero ("0" alone is one); -1 for any other text.
long long RowNumber(std::string_view text) {
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1))
        return -1;
    long long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string_view DecimalText(long long number, char* first, char* last) {
    return std::string_view(first, static_cast<std::size_t>(std::to_chars(first, last, number).ptr - first));
}
} // namespace

CCellRows::CCellRows(int columns) : m_columnCount(columns < 0 ? 0 : columns) {}

void CCellRows::Reserve(std::size_t rows, std::size_t cells, std::size_t bytes) {
    m_rowStartLow.reserve(m_rowStartLow.size() + rows);
    m_rowStartHigh.reserve(m_rowStartHigh.size() + rows);
    m_rowCells.reserve(m_rowCells.size() + rows);
    m_cellEnd.reserve(m_cellEnd.size() + cells);
    m_bytes.reserve(m_bytes.size() + bytes);
}

CCellRows::Place CCellRows::Locate(int row) const {
    if (m_segments.empty())
        return {static_cast<std::size_t>(row), 0, -1};
    const auto it = std::upper_bound(m_segments.begin(), m_segments.end(), row,
                                     [](int r, const Segment& s) { return r < s.firstRow; }) -
                    1;
    const int offset = row - it->firstRow;
    if (it->run)
        return {it->kept, offset, static_cast<int>(it - m_segments.begin())};
    return {it->kept + static_cast<std::size_t>(offset), 0, -1};
}

std::string_view CCellRows::CellAt(const Place& place, int row, std::size_t column,
                                   NumberText& scratch) const {
    if (Numbered(place.kept)) {
        if (column == 0)
            return DecimalText(row + 1LL, scratch.digits, std::end(scratch.digits));
        return StoredCell(place.kept, column - 1);
    }
    const std::string_view cell = StoredCell(place.kept, column);
    if (place.step == 0 || column != 0)
        return cell;
    return DecimalText(RowNumber(cell) + place.step, scratch.digits, std::end(scratch.digits));
}

std::size_t CCellRows::StoredCount(std::size_t kept) const {
    const std::size_t next = kept + 1 < m_rowCells.size() ? FirstCell(kept + 1) : m_cellEnd.size();
    return next - FirstCell(kept);
}

std::size_t CCellRows::RowLength(std::size_t kept) const {
    const std::size_t count = StoredCount(kept);
    return count == 0 ? 0 : m_cellEnd[FirstCell(kept) + count - 1];
}

std::string_view CCellRows::StoredCell(std::size_t kept, std::size_t index) const {
    if (index >= StoredCount(kept))
        return std::string_view();
    const std::size_t at = FirstCell(kept) + index;
    const std::uint32_t begin = index == 0 ? 0 : m_cellEnd[at - 1];
    return std::string_view(m_bytes).substr(RowStart(kept) + begin, m_cellEnd[at] - begin);
}

std::uint64_t CCellRows::RowStart(std::size_t kept) const {
    return (std::uint64_t{m_rowStartHigh[kept]} << 32) | m_rowStartLow[kept];
}

void CCellRows::SetRowStart(std::size_t kept, std::uint64_t start) {
    if (start >> 40 != 0)
        throw std::bad_alloc();
    m_rowStartLow[kept] = static_cast<std::uint32_t>(start);
    m_rowStartHigh[kept] = static_cast<std::uint8_t>(start >> 32);
}

std::uint32_t CCellRows::RelativeEnd(std::size_t kept) const {
    return Narrow(m_bytes.size() - RowStart(kept));
}

void CCellRows::StartKeptRow() {
    m_rowCells.push_back(CellIndex(m_cellEnd.size()));
    m_rowStartLow.push_back(0);
    m_rowStartHigh.push_back(0);
    SetRowStart(KeptRowCount() - 1, m_bytes.size());
    m_openCells = 0;
}

void CCellRows::AppendStoredCell(std::string_view text) {
    m_bytes.append(text);
    m_cellEnd.push_back(RelativeEnd(KeptRowCount() - 1));
}

void CCellRows::StartRow() {
    EndRow();
    if (m_folds)
        FoldLastRow();
    StartKeptRow();
    ++m_rowCount;
    if (m_segments.empty())
        return;
    Segment& last = m_segments.back();
    const std::uint32_t kept = Narrow(KeptRowCount() - 1);
    if (!last.run && last.kept + static_cast<std::uint32_t>(last.count) == kept)
        ++last.count;
    else
        m_segments.push_back({m_rowCount - 1, 1, kept, false});
}

void CCellRows::AddCell(std::string_view text) {
    if (m_openCells < 0 || m_openCells >= m_columnCount)
        return;
    // The open row is the last: its number is the row count.
    if (m_openCells == 0 && m_folds && RowNumber(text) == m_rowCount)
        m_rowCells.back() |= kNumberedRow;
    else
        AppendStoredCell(text);
    ++m_openCells;
}

void CCellRows::EndRow() {
    if (m_openCells < 0)
        return;
    // Empty cells at the end of the row are not kept.
    const std::size_t first = FirstCell(KeptRowCount() - 1);
    while (m_cellEnd.size() > first &&
           m_cellEnd.back() == (m_cellEnd.size() - first > 1 ? m_cellEnd[m_cellEnd.size() - 2] : 0))
        m_cellEnd.pop_back();
    m_openCells = -1;
}

bool CCellRows::ContinuesTo(std::size_t kept, int earlier) const {
    const std::size_t last = KeptRowCount() - 1;
    const int later = m_rowCount - 1;
    const std::size_t count = CellCount(kept);
    if (count == 0 || CellCount(last) != count)
        return false;
    const Place from{kept, 0, -1};
    const Place to{last, 0, -1};
    NumberText a;
    NumberText b;
    // Two numbered rows count up by their distance already.
    if (!Numbered(kept) || !Numbered(last)) {
        const long long number = RowNumber(CellAt(from, earlier, 0, a));
        if (number < 0 || RowNumber(CellAt(to, later, 0, b)) != number + (later - earlier))
            return false;
    }
    for (std::size_t c = 1; c < count; ++c)
        if (CellAt(from, earlier, c, a) != CellAt(to, later, c, b))
            return false;
    return true;
}

// The bytes of the last kept row are given back when they end the store. Every other row lies below them:
// a row with bytes lies apart from them, and a row without bytes starts no later than they do.
void CCellRows::PopKeptRow() {
    const std::size_t last = KeptRowCount() - 1;
    const std::size_t length = RowLength(last);
    if (RowStart(last) + length == m_bytes.size())
        m_bytes.resize(RowStart(last));
    else
        m_unused += length;
    m_cellEnd.resize(FirstCell(last));
    m_rowStartLow.pop_back();
    m_rowStartHigh.pop_back();
    m_rowCells.pop_back();
}

void CCellRows::FoldLastRow() {
    if (m_rowCount < 2 || m_columnCount < 1)
        return;
    const std::size_t last = KeptRowCount() - 1;
    const Place place = Locate(m_rowCount - 1);
    if (place.runSegment >= 0 || place.kept != last) {
        m_streak = 0;
        return;
    }
    if (m_segments.size() >= 2 && m_segments.back().count == 1) {
        // The row before lies in another stretch: it can only be the end of a run.
        Segment& before = m_segments[m_segments.size() - 2];
        if (before.run && ContinuesTo(before.kept, before.firstRow)) {
            PopKeptRow();
            m_segments.pop_back();
            ++before.count;
            m_streak = 0;
        } else {
            m_streak = 1;
        }
        return;
    }
    // The row before is the kept row before.
    if (!ContinuesTo(last - 1, m_rowCount - 2)) {
        m_streak = 1;
        return;
    }
    m_streak = std::max(m_streak, 1) + 1;
    if (m_streak < kFoldedRun)
        return;
    const int count = m_streak;
    const std::size_t first = last + 1 - static_cast<std::size_t>(count);
    for (int i = 1; i < count; ++i)
        PopKeptRow();
    if (m_segments.empty()) {
        if (m_rowCount > count)
            m_segments.push_back({0, m_rowCount - count, 0, false});
    } else if ((m_segments.back().count -= count) == 0) {
        m_segments.pop_back();
    }
    m_segments.push_back({m_rowCount - count, count, Narrow(first), true});
    m_streak = 0;
}

std::uint32_t CCellRows::CopyKeptRow(std::size_t source, int step) {
    // The cells are copied out first: appending to the store may move it.
    std::vector<std::string> cells;
    const std::size_t count = StoredCount(source);
    cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        cells.emplace_back(StoredCell(source, i));
    const bool numbered = Numbered(source);
    if (!numbered && step != 0 && !cells.empty())
        cells[0] = std::to_string(RowNumber(cells[0]) + step);
    StartKeptRow();
    if (numbered)
        m_rowCells.back() |= kNumberedRow;
    for (const std::string& cell : cells)
        AppendStoredCell(cell);
    m_openCells = -1;
    return Narrow(KeptRowCount() - 1);
}

void CCellRows::SplitRun(int segment, int step) {
    EndRow();
    const Segment run = m_segments[static_cast<std::size_t>(segment)];
    std::vector<Segment> parts;
    if (step > 0)
        parts.push_back({run.firstRow, step, run.kept, true});
    const std::uint32_t own = step == 0 ? run.kept : CopyKeptRow(run.kept, step);
    parts.push_back({run.firstRow + step, 1, own, false});
    const int rest = run.count - step - 1;
    if (rest > 0)
        parts.push_back({run.firstRow + step + 1, rest, CopyKeptRow(run.kept, step + 1), true});
    const auto at = m_segments.begin() + segment;
    m_segments.insert(m_segments.erase(at), parts.begin(), parts.end());
}

std::string CCellRows::GetCell(int row, int column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columnCount)
        return std::string();
    NumberText scratch;
    return std::string(CellAt(Locate(row), row, static_cast<std::size_t>(column), scratch));
}

void CCellRows::InsertKeptCells(std::size_t kept, std::size_t index, std::size_t count) {
    const std::size_t at = FirstCell(kept) + index;
    CellIndex(m_cellEnd.size() + count);
    const std::uint32_t end = index == 0 ? 0 : m_cellEnd[at - 1];
    m_cellEnd.insert(m_cellEnd.begin() + static_cast<std::ptrdiff_t>(at), count, end);
    for (std::size_t r = kept + 1; r < m_rowCells.size(); ++r)
        m_rowCells[r] = static_cast<std::uint32_t>(m_rowCells[r] + count);
}

bool CCellRows::SetCell(int row, int column, std::string_view text) {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columnCount)
        return false;
    Place place = Locate(row);
    if (place.runSegment >= 0) {
        NumberText scratch;
        if (CellAt(place, row, static_cast<std::size_t>(column), scratch) == text)
            return true;
        SplitRun(place.runSegment, place.step);
        place = Locate(row);
    }
    // The rows counted as continuing each other end before the last row, which is free to change until
    // the next row starts.
    if (row != m_rowCount - 1)
        m_streak = 0;
    SetKeptCell(place.kept, row, static_cast<std::size_t>(column), text);
    return true;
}

void CCellRows::SetKeptCell(std::size_t r, int row, std::size_t column, std::string_view text) {
    if (column == 0 && Numbered(r)) {
        if (RowNumber(text) == row + 1LL)
            return;
        // The new first cell takes the number's place: an empty one goes before the kept cells.
        InsertKeptCells(r, 0, 1);
        m_rowCells[r] &= ~kNumberedRow;
    }
    // The index of the cell among the kept ones.
    const std::size_t c = Numbered(r) ? column - 1 : column;
    if (c >= StoredCount(r)) {
        if (text.empty())
            return;
        InsertKeptCells(r, StoredCount(r), c + 1 - StoredCount(r));
    }
    const std::string_view old = StoredCell(r, c);
    if (old.size() == text.size()) {
        std::memmove(m_bytes.data() + (old.data() - m_bytes.data()), text.data(), text.size());
        return;
    }
    const std::size_t oldStart = RowStart(r);
    const std::size_t oldLength = RowLength(r);
    const std::size_t before = static_cast<std::size_t>(old.data() - m_bytes.data()) - oldStart;
    const std::size_t first = FirstCell(r);
    const std::size_t count = StoredCount(r);
    const auto shiftEnds = [&] {
        for (std::size_t k = c; k < count; ++k)
            m_cellEnd[first + k] =
                static_cast<std::uint32_t>(m_cellEnd[first + k] + text.size() - old.size());
    };
    if (oldStart + oldLength == m_bytes.size()) {
        // The row ends the store (a row just built, say): it changes in place.
        Narrow(oldLength - old.size() + text.size());
        const std::string copy(text);
        m_bytes.replace(oldStart + before, old.size(), copy);
        shiftEnds();
        return;
    }
    // The row is written anew at the end of the store; its old bytes become unused room.
    std::string newRow;
    newRow.reserve(oldLength - old.size() + text.size());
    newRow.append(m_bytes, oldStart, before);
    newRow.append(text);
    newRow.append(m_bytes, oldStart + before + old.size(), oldLength - before - old.size());
    Narrow(newRow.size());
    // A row without bytes starts at 0: the store may be cut back below its present end (PopKeptRow).
    SetRowStart(r, newRow.empty() ? 0 : m_bytes.size());
    m_bytes.append(newRow);
    shiftEnds();
    m_unused += oldLength;
    CompactIfWasteful();
}

void CCellRows::Unfold() {
    const auto numbered = [](std::uint32_t cells) { return (cells & kNumberedRow) != 0; };
    if (!m_segments.empty() || std::any_of(m_rowCells.begin(), m_rowCells.end(), numbered))
        Rebuild(m_columnCount, -1, -1, false);
}

void CCellRows::InsertRow(int row) {
    if (row < 0 || row > m_rowCount)
        return;
    if (row == m_rowCount) {
        // A row added at the end moves no other row.
        StartRow();
        EndRow();
        return;
    }
    EndRow();
    Unfold();
    m_streak = 0;
    const auto at = static_cast<std::ptrdiff_t>(row);
    const std::uint32_t cells = m_rowCells[static_cast<std::size_t>(row)];
    m_rowStartLow.insert(m_rowStartLow.begin() + at, 0); // an empty row
    m_rowStartHigh.insert(m_rowStartHigh.begin() + at, 0);
    m_rowCells.insert(m_rowCells.begin() + at, cells);
    ++m_rowCount;
}

void CCellRows::EraseRow(int row) {
    if (row < 0 || row >= m_rowCount)
        return;
    EndRow();
    Unfold();
    m_streak = 0;
    const auto at = static_cast<std::size_t>(row);
    const std::size_t first = FirstCell(at);
    const std::size_t count = StoredCount(at);
    m_unused += RowLength(at);
    m_cellEnd.erase(m_cellEnd.begin() + static_cast<std::ptrdiff_t>(first),
                    m_cellEnd.begin() + static_cast<std::ptrdiff_t>(first + count));
    m_rowStartLow.erase(m_rowStartLow.begin() + static_cast<std::ptrdiff_t>(at));
    m_rowStartHigh.erase(m_rowStartHigh.begin() + static_cast<std::ptrdiff_t>(at));
    m_rowCells.erase(m_rowCells.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t r = at; r < m_rowCells.size(); ++r)
        m_rowCells[r] = static_cast<std::uint32_t>(m_rowCells[r] - count);
    --m_rowCount;
    CompactIfWasteful();
}

void CCellRows::Clear() {
    std::string().swap(m_bytes);
    std::vector<std::uint32_t>().swap(m_rowStartLow);
    std::vector<std::uint8_t>().swap(m_rowStartHigh);
    std::vector<std::uint32_t>().swap(m_rowCells);
    std::vector<std::uint32_t>().swap(m_cellEnd);
    std::vector<Segment>().swap(m_segments);
    m_rowCount = 0;
    m_streak = 0;
    m_unused = 0;
    m_openCells = -1;
}

void CCellRows::InsertColumn(int column) {
    if (column == m_columnCount)
        ++m_columnCount; // every row reads the new last cell as empty already
    else if (column >= 0 && column < m_columnCount)
        Rebuild(m_columnCount + 1, column, -1, true);
}

void CCellRows::EraseColumn(int column) {
    if (column >= 0 && column < m_columnCount)
        Rebuild(m_columnCount - 1, -1, column, true);
}

void CCellRows::CompactIfWasteful() {
    if (m_unused > kCompactThreshold && m_unused > m_bytes.size() / 2)
        Rebuild(m_columnCount, -1, -1, true);
}

void CCellRows::Rebuild(int newColumnCount, int insertedColumn, int erasedColumn, bool fold) {
    EndRow();
    CCellRows fresh(newColumnCount);
    fresh.m_folds = fold;
    const std::size_t rows = fold ? KeptRowCount() : static_cast<std::size_t>(m_rowCount);
    fresh.Reserve(rows, m_cellEnd.size() + rows, m_bytes.size() - m_unused);
    NumberText scratch;
    for (int r = 0; r < m_rowCount; ++r) {
        fresh.StartRow();
        const Place place = Locate(r);
        const std::size_t kept = CellCount(place.kept);
        for (std::size_t c = 0; c < kept; ++c) {
            if (c == static_cast<std::size_t>(insertedColumn))
                fresh.AddCell(std::string_view());
            if (c != static_cast<std::size_t>(erasedColumn))
                fresh.AddCell(CellAt(place, r, c, scratch));
        }
        fresh.EndRow();
    }
    fresh.m_folds = true;
    *this = std::move(fresh);
}
