#include "exchange/text_table.h"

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
}

void CTextTable::SetAt(int column, int row, std::string text) {
    if (column < 0)
        return;
    while (GetColumnCount() <= column)
        m_columns.push_back(std::make_unique<CTextList>());
    if (row < 0)
        return;
    for (auto& list : m_columns)
        if (list->GetSize() <= row)
            list->SetSize(row + 1);
    (*m_columns[static_cast<std::size_t>(column)])[row] = std::move(text);
}

std::string CTextTable::GetAt(int column, int row) const {
    if (column < 0 || column >= GetColumnCount())
        return std::string();
    return m_columns[static_cast<std::size_t>(column)]->GetAt(row);
}

int CTextTable::GetRowCount() const {
    return m_columns.empty() ? 0 : m_columns.front()->GetSize();
}

int CTextTable::ParseDelimitedText(std::string text, char delimiter, bool firstRowOnly) {
    RemoveAll();
    if (text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n')
        text.resize(text.size() - 2);

    const std::size_t n = text.size();
    std::string field;
    field.reserve(n);
    int column = 0;
    int row = 0;
    std::size_t i = 0;
    while (i < n) {
        const char b = text[i];
        if (b == '"' && field.empty()) {
            // Quoted field: up to the closing quote, "" standing for one quote.
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += text[i++];
            }
            if (!closed)
                break;
            // Whatever follows the closing quote up to the next delimiter or line break is dropped.
            while (i < n && text[i] != delimiter && text[i] != '\r' && text[i] != '\n')
                ++i;
            continue;
        }
        if (b == delimiter) {
            SetAt(column, row, field);
            ++column;
            field.clear();
            ++i;
            continue;
        }
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            ++i;
            SetAt(column, row, field);
            ++row;
            column = 0;
            field.clear();
            if (firstRowOnly)
                return GetColumnCount();
            continue;
        }
        field += b;
        ++i;
    }
    SetAt(column, row, field);
    return GetColumnCount();
}

std::string CTextTable::ToDelimitedText(char delimiter) const {
    using namespace textstore;
    std::string out;
    if (m_columns.empty())
        return out;
    const int rows = GetRowCount();
    const std::string delimiterText(1, delimiter);
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out += "\r\n";
        for (int c = 0; c < GetColumnCount(); ++c) {
            std::string cell = GetAt(c, r);
            const bool quote = cell.find('\r') != std::string::npos || cell.find('\n') != std::string::npos ||
                               cell.find(delimiter) != std::string::npos ||
                               cell.find(kQuoteMarker) != std::string::npos;
            if (quote) {
                ReplaceBytes(cell, kQuoteMarker, kQuoteEscaped);
                out += kQuoteOpen;
                out += cell;
                out += kQuoteClose;
            } else {
                out += cell;
            }
            if (c + 1 < GetColumnCount())
                out += delimiterText;
        }
    }
    return out;
}
