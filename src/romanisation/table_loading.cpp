/*
 * Holds the steps shared by the table loaders. FillBufferWithTable copies an embedded image into a
 * zero-padded buffer. AddCodeReadingLines and ForEachPairLine parse line tables into map entries
 * or callbacks. ReplaceUnits walks a text by one- and two-byte units through a map.
 */
#include "romanisation/table_loading.h"

#include <cstring>
#include <string_view>

namespace romanisation {

void FillBufferWithTable(CByteBuffer& buffer, TableBytes table) {
    const int size = static_cast<int>(table.size);
    // The length is rounded up to a multiple of four: a 10-byte image gives (10 + 3) / 4 × 4 = 12,
    // leaving two zero bytes after the copy.
    const int padded = (size + 3) / 4 * 4;
    if (buffer.SetLength(padded) < 0)
        return;
    // Skipping the copy for size 0 keeps the null pointer of an unknown part away from memcpy.
    if (size > 0)
        std::memcpy(buffer.m_pData, table.data, table.size);
    std::memset(buffer.m_pData + size, 0, static_cast<std::size_t>(padded - size));
}

void AddCodeReadingLines(const CByteBuffer& buffer, CTextMap& map) {
    if (buffer.m_pData == nullptr)
        return;
    // Every byte of a line is ASCII or part of the code pair at its start (both bytes 0x40 and
    // above), so a plain byte search finds exactly the line ends.
    const std::string_view text(reinterpret_cast<const char*>(buffer.m_pData));
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find("\r\n", begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        // The key is the first two bytes, and the reading starts at byte four, skipping the
        // separator in byte three. A line of three bytes or fewer stores an empty reading. A
        // repeated code keeps its last reading.
        map[std::string(line.substr(0, 2))] = line.size() > 3 ? std::string(line.substr(3)) : std::string();
        // After a last line with no CR LF, begin passes the text's size and the loop ends.
        begin = end + 2;
    }
}

std::string ReplaceUnits(const std::string& text, const CTextMap& map) {
    CByteBuffer work;
    if (work.SetLength(static_cast<int>(text.size())) < 0)
        return text;
    std::memcpy(work.m_pData, text.data(), text.size());

    std::string result;
    // Space for three times the input is reserved because readings are longer than the two bytes
    // they replace.
    result.reserve(text.size() * 3);
    const std::size_t n = text.size();
    std::string unit;
    for (std::size_t i = 0; i < n;) {
        const unsigned char byte = work.m_pData[i];
        if (byte < 0x80) {
            result += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A lone high byte at the end is looked up as a one-byte unit, which the two-byte keys
        // never match.
        const std::size_t length = i + 1 < n ? 2 : 1;
        unit.assign(reinterpret_cast<const char*>(work.m_pData + i), length);
        const auto hit = map.find(unit);
        result += hit != map.end() ? hit->second : unit;
        // Adding 2 after a one-byte final unit moves i past n, which ends the loop.
        i += 2;
    }
    return result;
}

void ForEachPairLine(TableBytes text,
                     const std::function<void(const std::string&, const std::string&)>& pair) {
    const std::string_view all(reinterpret_cast<const char*>(text.data), text.size);
    std::size_t begin = 0;
    while (begin < all.size()) {
        std::size_t end = all.find('\n', begin);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(begin, end - begin);
        // A line without a tab is skipped. The value keeps everything after the first tab.
        const std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos)
            pair(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
        begin = end + 1;
    }
}

} // namespace romanisation
