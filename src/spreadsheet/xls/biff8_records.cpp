// Record framing, string and number encodings of BIFF8.
#include "spreadsheet/xls/biff8_records.h"

#include <cstring>
#include <string>

#include "platform/codepage.h"

namespace sheet::biff {

// Writes the four-byte header (type, then body length) in the form ReadRecord reads back, followed
// by the body unchanged.
void AppendRecord(Bytes& out, const Record& record) {
    bin::Add16(out, record.type);
    bin::Add16(out, static_cast<std::uint16_t>(record.data.size()));
    out.insert(out.end(), record.data.begin(), record.data.end());
}

// Reads the type and body length from the four-byte header. The length check throws through
// bin::Damaged before any byte is copied, so offset moves only past a whole record.
Record ReadRecord(std::span<const std::uint8_t> stream, std::size_t& offset) {
    Record r;
    r.type = bin::U16(stream, offset);
    const std::uint16_t size = bin::U16(stream, offset + 2);
    if (stream.size() - offset - 4 < size)
        bin::Damaged("the record of type " + std::to_string(r.type) + " at byte " + std::to_string(offset) +
                     " runs past the end of the workbook stream");
    r.data.assign(stream.begin() + offset + 4, stream.begin() + offset + 4 + size);
    offset += 4 + size;
    return r;
}

// Returns true while bytes remain. It stays on the current segment if offset_ is inside it;
// otherwise it steps over exhausted and empty segments to the next one with bytes and resets
// offset_ to 0. Example: with segments of 3, 0 and 2 bytes and offset_ 3 on the first, it lands on
// the third at offset 0.
bool SegmentReader::Advance() {
    while (segment_ < segments_.size() && offset_ >= segments_[segment_].size()) {
        ++segment_;
        offset_ = 0;
        if (segment_ < segments_.size() && !segments_[segment_].empty())
            return true;
    }
    return segment_ < segments_.size();
}

// Moves past exhausted segments as a side effect, which is why it is not const.
bool SegmentReader::AtEnd() {
    return !Advance();
}

std::uint8_t SegmentReader::Byte() {
    if (!Advance())
        bin::Damaged("a string runs past the end of its records");
    return segments_[segment_][offset_++];
}

// Low byte first; the two bytes may come from two segments, unlike the characters read in Chars.
std::uint16_t SegmentReader::U16() {
    const std::uint16_t lo = Byte();
    return static_cast<std::uint16_t>(lo | (Byte() << 8));
}

// Low half first; each half may straddle a segment boundary.
std::uint32_t SegmentReader::U32() {
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
}

// Copies across segment boundaries in as many chunks as needed. Unlike Chars, it reads no option
// byte at a boundary.
Bytes SegmentReader::Take(std::size_t n) {
    Bytes out;
    while (out.size() < n) {
        if (!Advance())
            bin::Damaged("a string runs past the end of its records");
        const auto seg = segments_[segment_];
        const std::size_t take = std::min(n - out.size(), seg.size() - offset_);
        out.insert(out.end(), seg.begin() + offset_, seg.begin() + offset_ + take);
        offset_ += take;
    }
    return out;
}

// wide is the option byte the caller already read for the first segment.
std::u16string SegmentReader::Chars(std::size_t count, bool wide) {
    std::u16string out;
    while (out.size() < count) {
        if (segment_ < segments_.size() && offset_ >= segments_[segment_].size()) {
            // The characters go on in the next record, which starts with its own option byte.
            if (!Advance())
                bin::Damaged("a string runs past the end of its records");
            // The fresh option byte may switch between 8-bit and 16-bit characters in mid-string;
            // only its bit 0 is read.
            wide = (segments_[segment_][offset_++] & 0x01) != 0;
            continue;
        }
        if (segment_ >= segments_.size())
            bin::Damaged("a string runs past the end of its records");
        const auto seg = segments_[segment_];
        // Example: 5 bytes left with wide characters gives 2. The odd byte left after those makes
        // the next pass find available 0 and throw.
        const std::size_t available = (seg.size() - offset_) / (wide ? 2 : 1);
        if (available == 0)
            bin::Damaged("a string character is split between records");
        const std::size_t take = std::min(count - out.size(), available);
        for (std::size_t i = 0; i < take; ++i) {
            if (wide) {
                out.push_back(static_cast<char16_t>(seg[offset_] | (seg[offset_ + 1] << 8)));
                offset_ += 2;
            } else {
                out.push_back(static_cast<char16_t>(seg[offset_++]));
            }
        }
    }
    return out;
}

namespace {

// Reads the option byte, the optional run and phonetic headers, then count characters. offset ends
// past the characters and past the rich-text and phonetic data the headers announce, which are
// skipped unread.
std::u16string ReadChars(std::span<const std::uint8_t> data, std::size_t& offset, std::size_t count) {
    const std::uint8_t flags = bin::U8(data, offset++);
    const bool wide = (flags & 0x01) != 0;
    // Rich-text and phonetic headers may follow the option byte in cell strings.
    std::size_t runs = 0;
    std::size_t ext = 0;
    if (flags & 0x08)
        runs = bin::U16(data, offset), offset += 2;
    if (flags & 0x04)
        ext = bin::U32(data, offset), offset += 4;
    const std::size_t bytes = count * (wide ? 2 : 1);
    // After the headers, offset may already lie past the end, so that is tested before the
    // subtraction.
    if (offset > data.size() || data.size() - offset < bytes)
        bin::Damaged("a string runs past the end of its record");
    std::u16string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(wide ? static_cast<char16_t>(data[offset + 2 * i] | (data[offset + 2 * i + 1] << 8))
                           : static_cast<char16_t>(data[offset + i]));
    offset += bytes + runs * 4 + ext;
    return out;
}

} // namespace

std::u16string ReadUnicodeString(std::span<const std::uint8_t> data, std::size_t& offset) {
    const std::size_t count = bin::U16(data, offset);
    offset += 2;
    return ReadChars(data, offset, count);
}

std::u16string ReadShortUnicodeString(std::span<const std::uint8_t> data, std::size_t& offset) {
    const std::size_t count = bin::U8(data, offset);
    offset += 1;
    return ReadChars(data, offset, count);
}

// Example: "Aé" is written 8-bit (é is 0xE9), while "A€" (0x20AC) turns the whole string wide.
void AppendUnicodeString(Bytes& out, const std::u16string& text) {
    bool wide = false;
    for (char16_t c : text)
        wide = wide || c > 0xFF;
    bin::Add16(out, static_cast<std::uint16_t>(text.size()));
    bin::Add8(out, wide ? 1 : 0);
    for (char16_t c : text) {
        if (wide)
            bin::Add16(out, c);
        else
            bin::Add8(out, static_cast<std::uint8_t>(c));
    }
}

// With bit 1 set, the upper 30 bits are a signed integer, taken by arithmetic shift. With bit 1
// clear, they are the top of an IEEE double whose low 34 bits are zero. Bit 0 divides by 100
// either way. Example: 0x0E gives 3, 0x0F gives 0.03, 0x3FF00000 gives 1.0.
double DecodeRk(std::uint32_t rk) {
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Joins a high surrogate and a following low one into one code point. Example: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        platform::AppendUtf8(out, c);
    }
    return out;
}

// Each invalid byte becomes one U+FFFD and decoding restarts at the next byte. Code points above
// 0xFFFF are written as surrogate pairs.
std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t c = s[i];
        // Sequence length comes from the lead byte: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3,
        // 11110xxx 4. A continuation byte or any other lead byte gives 0 and counts as invalid.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = len != 0 && i + len <= n;
        if (valid && len > 1) {
            // Keeps the lead byte's payload bits: mask 0x1F, 0x0F or 0x07 for lengths 2, 3, 4.
            // Example: F0 9F 98 80 gives 0x1F600, written out as D83D DE00.
            c &= 0x7F >> len;
            for (std::size_t k = 1; k < len; ++k) {
                if ((s[i + k] & 0xC0) != 0x80)
                    valid = false;
                c = (c << 6) | (s[i + k] & 0x3F);
            }
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                valid = false;
        }
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += len;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace sheet::biff
