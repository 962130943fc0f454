#include "shell/model/cell_rows.h"

#include <cstring>
#include <limits>
#include <new>

namespace {
// A store with less than this much unused room is never compacted.
constexpr std::size_t kCompactThreshold = 1 << 20;
} // namespace

CCellRows::CCellRows(int columns) : m_columnCount(columns < 0 ? 0 : columns) {}

void CCellRows::Reserve(std::size_t rows, std::size_t bytes) {
    m_rowStart.reserve(m_rowStart.size() + rows);
    m_cellEnd.reserve(m_cellEnd.size() + rows * static_cast<std::size_t>(m_columnCount));
    m_bytes.reserve(m_bytes.size() + bytes);
}

std::size_t CCellRows::RowLength(std::size_t row) const {
    return m_columnCount == 0 ? 0 : m_cellEnd[(row + 1) * static_cast<std::size_t>(m_columnCount) - 1];
}

std::uint32_t CCellRows::RelativeEnd(std::size_t row) const {
    const std::size_t end = m_bytes.size() - m_rowStart[row];
    if (end > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    return static_cast<std::uint32_t>(end);
}

void CCellRows::StartRow() {
    m_rowStart.push_back(m_bytes.size());
    m_openCells = 0;
}

void CCellRows::AddCell(std::string_view text) {
    if (m_openCells < 0 || m_openCells >= m_columnCount)
        return;
    m_bytes.append(text);
    m_cellEnd.push_back(RelativeEnd(m_rowStart.size() - 1));
    ++m_openCells;
}

void CCellRows::EndRow() {
    if (m_openCells < 0)
        return;
    const std::uint32_t end = RelativeEnd(m_rowStart.size() - 1);
    for (; m_openCells < m_columnCount; ++m_openCells)
        m_cellEnd.push_back(end);
    m_openCells = -1;
}

std::string_view CCellRows::GetCell(int row, int column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_columnCount)
        return std::string_view();
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columnCount) +
                              static_cast<std::size_t>(column);
    const std::uint32_t begin = column == 0 ? 0 : m_cellEnd[index - 1];
    return std::string_view(m_bytes).substr(m_rowStart[static_cast<std::size_t>(row)] + begin,
                                            m_cellEnd[index] - begin);
}

bool CCellRows::SetCell(int row, int column, std::string_view text) {
    const std::string_view old = GetCell(row, column);
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_columnCount)
        return false;
    if (old.size() == text.size()) {
        std::memcpy(m_bytes.data() + (old.data() - m_bytes.data()), text.data(), text.size());
        return true;
    }
    // The row is written anew at the end of the store; its old bytes become unused room.
    const auto r = static_cast<std::size_t>(row);
    const auto columns = static_cast<std::size_t>(m_columnCount);
    const std::size_t oldStart = m_rowStart[r];
    const std::size_t oldLength = RowLength(r);
    const std::size_t before = static_cast<std::size_t>(old.data() - m_bytes.data()) - oldStart;
    std::string newRow;
    newRow.reserve(oldLength - old.size() + text.size());
    newRow.append(m_bytes, oldStart, before);
    newRow.append(text);
    newRow.append(m_bytes, oldStart + before + old.size(), oldLength - before - old.size());
    if (newRow.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const std::size_t newStart = m_bytes.size();
    m_bytes.append(newRow);
    m_rowStart[r] = newStart;
    for (std::size_t c = static_cast<std::size_t>(column); c < columns; ++c)
        m_cellEnd[r * columns + c] =
            static_cast<std::uint32_t>(m_cellEnd[r * columns + c] + text.size() - old.size());
    m_unused += oldLength;
    CompactIfWasteful();
    return true;
}

void CCellRows::InsertRow(int row) {
    if (row < 0 || row > GetRowCount())
        return;
    const auto at = static_cast<std::size_t>(row);
    m_rowStart.insert(m_rowStart.begin() + static_cast<std::ptrdiff_t>(at), m_bytes.size());
    m_cellEnd.insert(m_cellEnd.begin() +
                         static_cast<std::ptrdiff_t>(at * static_cast<std::size_t>(m_columnCount)),
                     static_cast<std::size_t>(m_columnCount), 0);
}

void CCellRows::EraseRow(int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    const auto at = static_cast<std::size_t>(row);
    const auto columns = static_cast<std::size_t>(m_columnCount);
    m_unused += RowLength(at);
    m_rowStart.erase(m_rowStart.begin() + static_cast<std::ptrdiff_t>(at));
    m_cellEnd.erase(m_cellEnd.begin() + static_cast<std::ptrdiff_t>(at * columns),
                    m_cellEnd.begin() + static_cast<std::ptrdiff_t>((at + 1) * columns));
    CompactIfWasteful();
}

void CCellRows::Clear() {
    std::string().swap(m_bytes);
    std::vector<std::uint64_t>().swap(m_rowStart);
    std::vector<std::uint32_t>().swap(m_cellEnd);
    m_unused = 0;
    m_openCells = -1;
}

void CCellRows::InsertColumn(int column) {
    if (column >= 0 && column <= m_columnCount)
        Rebuild(m_columnCount + 1, column, -1);
}

void CCellRows::EraseColumn(int column) {
    if (column >= 0 && column < m_columnCount)
        Rebuild(m_columnCount - 1, -1, column);
}

void CCellRows::CompactIfWasteful() {
    if (m_unused > kCompactThreshold && m_unused > m_bytes.size() / 2)
        Rebuild(m_columnCount, -1, -1);
}

void CCellRows::Rebuild(int newColumnCount, int insertedColumn, int erasedColumn) {
    CCellRows fresh(newColumnCount);
    fresh.Reserve(m_rowStart.size(), m_bytes.size() - m_unused);
    for (int r = 0; r < GetRowCount(); ++r) {
        fresh.StartRow();
        for (int c = 0; c < m_columnCount; ++c) {
            if (c == insertedColumn)
                fresh.AddCell(std::string_view());
            if (c != erasedColumn)
                fresh.AddCell(GetCell(r, c));
        }
        fresh.EndRow();
    }
    *this = std::move(fresh);
}
