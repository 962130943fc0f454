#include "exchange/text_table.h"

#include <new>

#include "exchange/delimited_scan.h"
#include "foundation/text_store/exchange.h"

namespace {

// Replaces every occurrence of from by to. Byte search is safe here: the quote mark is ASCII, and no
// double-byte character of GBK, Big5 or UTF-8 holds an ASCII byte.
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

} // namespace

CTextTable::~CTextTable() = default;

void CTextTable::RemoveAll() {
    m_columns.clear();
    m_bytes.clear();
    m_rowCount = 0;
}

CTextTable::Cell CTextTable::Store(std::string_view text) {
    if (text.empty())
        return Cell();
    // Cells address their bytes with 32 bits.
    if (m_bytes.size() + text.size() > UINT32_MAX)
        throw std::bad_alloc();
    const Cell cell{static_cast<std::uint32_t>(m_bytes.size()), static_cast<std::uint32_t>(text.size())};
    m_bytes.append(text);
    return cell;
}

void CTextTable::AddColumn() {
    m_columns.emplace_back(static_cast<std::size_t>(m_rowCount));
}

void CTextTable::SetAt(int column, int row, std::string text) {
    if (column < 0)
        return;
    while (GetColumnCount() <= column)
        AddColumn();
    if (row < 0)
        return;
    if (row >= m_rowCount) {
        m_rowCount = row + 1;
        for (auto& list : m_columns)
            list.resize(static_cast<std::size_t>(m_rowCount));
    }
    m_columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = Store(text);
}

std::string CTextTable::GetAt(int column, int row) const {
    if (column < 0 || column >= GetColumnCount() || row < 0 || row >= m_rowCount)
        return std::string();
    return std::string(CellText(m_columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]));
}

int CTextTable::GetRowCount() const {
    return m_columns.empty() ? 0 : m_rowCount;
}

int CTextTable::ParseDelimitedText(std::string text, char delimiter, bool firstRowOnly) {
    RemoveAll();
    if (text.size() > UINT32_MAX)
        throw std::bad_alloc();
    m_bytes = std::move(text);
    CDelimitedScanner scanner(m_bytes, delimiter);
    std::vector<std::string_view> fields;
    while (scanner.NextRecord(fields)) {
        while (m_columns.size() < fields.size())
            AddColumn();
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            Cell cell;
            if (c < fields.size() && !fields[c].empty())
                cell = Cell{static_cast<std::uint32_t>(fields[c].data() - m_bytes.data()),
                            static_cast<std::uint32_t>(fields[c].size())};
            m_columns[c].push_back(cell);
        }
        ++m_rowCount;
        if (firstRowOnly)
            break;
    }
    m_lineEnd = scanner.FirstLineEnd();
    m_finalLineEnd = scanner.FinalLineEnd();
    return GetColumnCount();
}

std::string CTextTable::ToDelimitedText(char delimiter, std::string_view lineEnd) const {
    using namespace textstore;
    std::string out;
    if (m_columns.empty())
        return out;
    const std::size_t columns = m_columns.size();
    const auto rows = static_cast<std::size_t>(m_rowCount);
    out.reserve(m_bytes.size() + rows * (columns + lineEnd.size()));
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0)
            out += lineEnd;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string_view cell = CellText(m_columns[c][r]);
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
        }
    }
    return out;
}
