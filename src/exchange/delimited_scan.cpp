#include "exchange/delimited_scan.h"

#include "foundation/text_store/exchange.h"

namespace {

constexpr char kQuote = '"';
constexpr std::string_view kLineEnds[] = {"\r\n", "\n", "\r"};

// Every byte the scanner looks for, and every one the writer looks for or writes around a cell, must stay
// below the trail bytes (see AllBytesBelowTrailBytes).
constexpr bool SeparatorsBelowTrailBytes() {
    using namespace textstore;
    const char single[] = {kTabDelimiter, kCommaDelimiter, kQuote};
    for (const std::string_view end : kLineEnds)
        if (!AllBytesBelowTrailBytes(end))
            return false;
    return AllBytesBelowTrailBytes(std::string_view(single, sizeof single)) &&
           AllBytesBelowTrailBytes(kQuoteMarker) && AllBytesBelowTrailBytes(kQuoteEscaped) &&
           AllBytesBelowTrailBytes(kQuoteOpen) && AllBytesBelowTrailBytes(kQuoteClose);
}
static_assert(SeparatorsBelowTrailBytes(),
              "a separator byte could be the trail byte of a GBK or Big5 character");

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
    fields.clear();
    if (!StartRecord())
        return false;
    for (std::string_view field; NextField(field);)
        fields.push_back(field);
    return true;
}

bool CDelimitedScanner::SkipRecord(std::size_t& fieldCount) {
    fieldCount = 0;
    if (!StartRecord())
        return false;
    FieldEnd end = FieldEnd::Delimiter;
    while (end == FieldEnd::Delimiter) {
        end = ScanField<false>(nullptr);
        ++fieldCount;
    }
    m_inRecord = false;
    m_done = end == FieldEnd::TextEnd;
    return true;
}

bool CDelimitedScanner::StartRecord() {
    while (m_inRecord && !m_done) {
        std::string_view field;
        NextField(field);
    }
    if (m_done)
        return false;
    m_inRecord = true;
    return true;
}

bool CDelimitedScanner::NextField(std::string_view& field) {
    if (!m_inRecord)
        return false;
    const FieldEnd end = ScanField<true>(&field);
    if (end != FieldEnd::Delimiter)
        m_inRecord = false;
    if (end == FieldEnd::TextEnd)
        m_done = true;
    return true;
}

template <bool kWrite> CDelimitedScanner::FieldEnd CDelimitedScanner::ScanField(std::string_view* field) {
    const std::size_t n = m_size;
    std::size_t i = m_read;
    std::size_t w = m_write;
    const auto put = [&](char c) {
        if constexpr (kWrite)
            m_data[w] = c;
        ++w;
    };
    const std::size_t start = w;
    bool textEnded = false;
    if (i < n && m_data[i] == kQuote) {
        ++i;
        bool closed = false;
        // Whether the field took in a line end, and text after one: what an open field swallows.
        bool lineEnd = false;
        bool textAfterLineEnd = false;
        while (i < n) {
            const char c = m_data[i];
            if (c == kQuote) {
                if (i + 1 < n && m_data[i + 1] == kQuote) {
                    put(kQuote);
                    textAfterLineEnd = textAfterLineEnd || lineEnd;
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            if (c == '\r' || c == '\n')
                lineEnd = true;
            else
                textAfterLineEnd = textAfterLineEnd || lineEnd;
            put(c);
            ++i;
        }
        if (!closed) {
            textEnded = true;
            m_openQuoteTookLines = textAfterLineEnd;
        } else {
            while (i < n && m_data[i] != m_delimiter && m_data[i] != '\r' && m_data[i] != '\n')
                ++i;
        }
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
        *field = std::string_view(m_data + start, w - start);
    m_write = w;
    if (textEnded || i >= n) {
        m_read = i;
        return FieldEnd::TextEnd;
    }
    if (m_data[i] == m_delimiter) {
        m_read = i + 1;
        return FieldEnd::Delimiter;
    }
    // The line end is kept as a constant: the text's own bytes may be written over later.
    std::string_view lineEnd = m_data[i] == '\n' ? kLineEnds[1] : kLineEnds[2];
    if (m_data[i] == '\r' && i + 1 < n && m_data[i + 1] == '\n') {
        lineEnd = kLineEnds[0];
        ++i;
    }
    m_read = i + 1;
    if (m_firstLineEnd.empty())
        m_firstLineEnd = lineEnd;
    return FieldEnd::LineEnd;
}

DelimitedShape MeasureDelimitedText(const std::string& text, char delimiter) {
    // SkipRecord never writes, so the text stays as it is.
    CDelimitedScanner scanner(const_cast<std::string&>(text), delimiter);
    DelimitedShape shape;
    for (std::size_t fields = 0; scanner.SkipRecord(fields);) {
        if (++shape.records == 1)
            shape.firstRecordBytes = scanner.BytesRead();
        shape.fields += fields;
        if (fields > shape.maxFields)
            shape.maxFields = fields;
    }
    if (scanner.OpenQuoteTookLines())
        shape.openQuoteRecord = shape.records;
    return shape;
}
