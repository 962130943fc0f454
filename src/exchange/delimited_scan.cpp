#include "exchange/delimited_scan.h"

namespace {

constexpr std::string_view kLineEnds[] = {"\r\n", "\n", "\r"};

} // namespace

CDelimitedScanner::CDelimitedScanner(std::string& text, char delimiter)
    : m_data(text.data()), m_size(text.size()), m_delimiter(delimiter) {
    for (std::string_view end : kLineEnds)
        if (std::string_view(text).ends_with(end)) {
            m_finalLineEnd = end;
            m_size -= end.size();
            break;
        }
}

bool CDelimitedScanner::NextRecord(std::vector<std::string_view>& fields) {
    std::size_t count = 0;
    return Scan<true>(&fields, count);
}

bool CDelimitedScanner::SkipRecord(std::size_t& fieldCount) {
    return Scan<false>(nullptr, fieldCount);
}

template <bool kWrite>
bool CDelimitedScanner::Scan(std::vector<std::string_view>* fields, std::size_t& fieldCount) {
    if (m_done)
        return false;
    if constexpr (kWrite)
        fields->clear();
    fieldCount = 0;
    const std::size_t n = m_size;
    std::size_t i = m_read;
    std::size_t w = m_write;
    const auto put = [&](char c) {
        if constexpr (kWrite)
            m_data[w] = c;
        ++w;
    };
    bool recordEnded = false;
    while (!recordEnded) {
        const std::size_t start = w;
        bool textEnded = false;
        if (i < n && m_data[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = m_data[i];
                if (c == '"') {
                    if (i + 1 < n && m_data[i + 1] == '"') {
                        put('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                put(c);
                ++i;
            }
            if (!closed)
                textEnded = true;
            else
                while (i < n && m_data[i] != m_delimiter && m_data[i] != '\r' && m_data[i] != '\n')
                    ++i;
        } else if (w == i) {
            // Nothing was unquoted yet: the field's bytes already stand where they belong.
            while (i < n && m_data[i] != m_delimiter && m_data[i] != '\r' && m_data[i] != '\n')
                ++i;
            w = i;
        } else {
            while (i < n && m_data[i] != m_delimiter && m_data[i] != '\r' && m_data[i] != '\n')
                put(m_data[i++]);
        }
        if constexpr (kWrite)
            fields->emplace_back(m_data + start, w - start);
        ++fieldCount;
        if (textEnded || i >= n) {
            m_done = true;
            break;
        }
        if (m_data[i] == m_delimiter) {
            ++i;
            continue;
        }
        // The line end is kept as a constant: the text's own bytes may be written over later.
        std::string_view lineEnd = m_data[i] == '\n' ? kLineEnds[1] : kLineEnds[2];
        if (m_data[i] == '\r' && i + 1 < n && m_data[i + 1] == '\n') {
            lineEnd = kLineEnds[0];
            ++i;
        }
        ++i;
        if (m_firstLineEnd.empty())
            m_firstLineEnd = lineEnd;
        recordEnded = true;
    }
    m_read = i;
    m_write = w;
    return true;
}

DelimitedShape MeasureDelimitedText(const std::string& text, char delimiter) {
    // SkipRecord never writes, so the text stays as it is.
    CDelimitedScanner scanner(const_cast<std::string&>(text), delimiter);
    DelimitedShape shape;
    for (std::size_t fields = 0; scanner.SkipRecord(fields);) {
        ++shape.records;
        if (fields > shape.maxFields)
            shape.maxFields = fields;
    }
    return shape;
}
