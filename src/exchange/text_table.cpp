#include "exchange/text_table.h"

#include <algorithm>
#include <limits>
#include <new>

#include "exchange/delimited_scan.h"
#include "foundation/text_store/exchange.h"

namespace {

// Replaces every occurrence of from by to. Byte search is safe here: the quote mark is below 0x40, so it
// is never the trail byte of a GBK or Big5 character (see AllBytesBelowTrailBytes).
void ReplaceBytes(std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// Offsets within a row and field indices are kept in 32 bits.
std::uint32_t Narrow(std::size_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    return static_cast<std::uint32_t>(value);
}

} // namespace

CTextTable::~CTextTable() = default;

void CTextTable::RemoveAll() {
    std::string().swap(m_bytes);
    std::vector<std::uint64_t>().swap(m_rowStart);
    std::vector<std::uint32_t>().swap(m_rowFields);
    std::vector<std::uint32_t>().swap(m_fieldEnd);
    std::string().swap(m_writtenBytes);
    std::vector<WrittenColumn>().swap(m_written);
    m_columnCount = 0;
    m_rowCount = 0;
}

const CTextTable::WrittenColumn* CTextTable::Written(int column) const {
    const auto found = std::lower_bound(m_written.begin(), m_written.end(), column,
                                        [](const WrittenColumn& w, int c) { return w.column < c; });
    return found != m_written.end() && found->column == column ? &*found : nullptr;
}

std::string_view CTextTable::ParsedCell(std::size_t column, std::size_t row) const {
    if (row >= m_rowStart.size())
        return std::string_view();
    const std::size_t first = m_rowFields[row];
    const std::size_t next = row + 1 < m_rowFields.size() ? m_rowFields[row + 1] : m_fieldEnd.size();
    if (column >= next - first)
        return std::string_view();
    const std::uint32_t begin = column == 0 ? 0 : m_fieldEnd[first + column - 1];
    return std::string_view(m_bytes).substr(m_rowStart[row] + begin, m_fieldEnd[first + column] - begin);
}

void CTextTable::SetAt(int column, int row, std::string text) {
    if (column < 0)
        return;
    m_columnCount = std::max(m_columnCount, column + 1);
    if (row < 0)
        return;
    m_rowCount = std::max(m_rowCount, row + 1);
    auto at = std::lower_bound(m_written.begin(), m_written.end(), column,
                               [](const WrittenColumn& w, int c) { return w.column < c; });
    if (at == m_written.end() || at->column != column)
        at = m_written.insert(at, WrittenColumn{column, {}});
    std::vector<Cell>& cells = at->cells;
    if (cells.size() <= static_cast<std::size_t>(row))
        cells.resize(static_cast<std::size_t>(row) + 1, Cell{kNotWritten, 0});
    // Written cells address their bytes with 32 bits.
    if (m_writtenBytes.size() + text.size() >= kNotWritten)
        throw std::bad_alloc();
    cells[static_cast<std::size_t>(row)] =
        Cell{static_cast<std::uint32_t>(m_writtenBytes.size()), static_cast<std::uint32_t>(text.size())};
    m_writtenBytes += text;
}

std::string CTextTable::GetAt(int column, int row) const {
    if (column < 0 || column >= m_columnCount || row < 0 || row >= m_rowCount)
        return std::string();
    if (const WrittenColumn* written = Written(column))
        if (static_cast<std::size_t>(row) < written->cells.size()) {
            const Cell cell = written->cells[static_cast<std::size_t>(row)];
            if (cell.offset != kNotWritten)
                return m_writtenBytes.substr(cell.offset, cell.length);
        }
    return std::string(ParsedCell(static_cast<std::size_t>(column), static_cast<std::size_t>(row)));
}

int CTextTable::GetRowCount() const {
    return m_columnCount == 0 ? 0 : m_rowCount;
}

int CTextTable::ParseDelimitedText(std::string text, char delimiter, bool firstRowOnly) {
    RemoveAll();
    m_bytes = std::move(text);
    if (!firstRowOnly) {
        // Room for exactly what the rows keep.
        const DelimitedShape shape = MeasureDelimitedText(m_bytes, delimiter);
        m_rowStart.reserve(shape.records);
        m_rowFields.reserve(shape.records);
        m_fieldEnd.reserve(shape.fields);
    }
    CDelimitedScanner scanner(m_bytes, delimiter);
    while (scanner.StartRecord()) {
        if (m_rowCount == std::numeric_limits<int>::max())
            throw std::bad_alloc();
        m_rowFields.push_back(Narrow(m_fieldEnd.size()));
        std::size_t start = 0;
        std::size_t fields = 0;
        for (std::string_view field; scanner.NextField(field); ++fields) {
            const auto offset = static_cast<std::size_t>(field.data() - m_bytes.data());
            if (fields == 0)
                start = offset;
            m_fieldEnd.push_back(Narrow(offset + field.size() - start));
        }
        m_rowStart.push_back(start);
        if (fields > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::bad_alloc();
        m_columnCount = std::max(m_columnCount, static_cast<int>(fields));
        ++m_rowCount;
        if (firstRowOnly)
            break;
    }
    m_lineEnd = scanner.FirstLineEnd();
    m_finalLineEnd = scanner.FinalLineEnd();
    return GetColumnCount();
}

std::string CTextTable::ToDelimitedText(char delimiter, std::string_view lineEnd) const {
    std::string out;
    ToDelimitedText(out, delimiter, lineEnd, std::string::npos);
    return out;
}

bool CTextTable::ToDelimitedText(std::string& out, char delimiter, std::string_view lineEnd,
                                 std::size_t maxBytes) const {
    using namespace textstore;
    out.clear();
    if (m_columnCount == 0)
        return true;
    const auto columns = static_cast<std::size_t>(m_columnCount);
    const auto rows = static_cast<std::size_t>(m_rowCount);
    if (rows == 0)
        return true;
    // The delimiters and line ends alone: a wide header over many short rows makes more of them than any
    // text could hold, which is known at once.
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
    std::size_t least = kMost;
    if (rows <= kMost / columns)
        least = rows * (columns - 1) + (rows - 1) * lineEnd.size();
    if (least > maxBytes)
        return false;
    // Room for them and the cells (quotes aside).
    std::size_t cellBytes = m_writtenBytes.size();
    for (std::size_t r = 0; r < m_rowStart.size(); ++r) {
        const std::size_t next = r + 1 < m_rowFields.size() ? m_rowFields[r + 1] : m_fieldEnd.size();
        cellBytes += next > m_rowFields[r] ? m_fieldEnd[next - 1] : 0;
    }
    const std::size_t room = std::min(cellBytes > kMost - least ? kMost : least + cellBytes, maxBytes);
    if (room != kMost)
        out.reserve(room);
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0)
            out += lineEnd;
        std::size_t w = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            std::string_view cell;
            while (w < m_written.size() && static_cast<std::size_t>(m_written[w].column) < c)
                ++w;
            bool fromWritten = false;
            if (w < m_written.size() && static_cast<std::size_t>(m_written[w].column) == c &&
                r < m_written[w].cells.size() && m_written[w].cells[r].offset != kNotWritten) {
                const Cell written = m_written[w].cells[r];
                cell = std::string_view(m_writtenBytes).substr(written.offset, written.length);
                fromWritten = true;
            }
            if (!fromWritten)
                cell = ParsedCell(c, r);
            const bool quote = cell.find_first_of(std::string_view("\r\n", 2)) != std::string_view::npos ||
                               cell.find(delimiter) != std::string_view::npos ||
                               cell.find(kQuoteMarker) != std::string_view::npos;
            if (quote) {
                std::string quoted(cell);
                ReplaceBytes(quoted, kQuoteMarker, kQuoteEscaped);
                out += kQuoteOpen;
                out += quoted;
                out += kQuoteClose;
            } else {
                out += cell;
            }
            if (c + 1 < columns)
                out += delimiter;
            if (out.size() > maxBytes) {
                std::string().swap(out);
                return false;
            }
        }
    }
    return true;
}
