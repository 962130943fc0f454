#include "exchange/list_encoding.h"

#include <algorithm>

#include "platform/codepage.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::size_t kConvertPiece = 1 << 20;

void AppendUtf16(std::string& out, char16_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// UTF-16 bytes (after the mark) to UTF-8. An unpaired surrogate becomes the byte unreadable, and so does
// an odd last byte, except that with "?" (text that is written back) that byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, char unreadable) {
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) {
        const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
        const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
    };
    std::string out;
    out.reserve(units + units / 2);
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 &&
            unitAt(i + 1) <= 0xDFFF) {
            platform::AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                          (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += unreadable;
        } else {
            platform::AppendUtf8(out, u);
        }
    }
    if (bytes.size() % 2 != 0 && unreadable != '?')
        out += unreadable;
    return out;
}

// Every byte that starts no valid UTF-8 character becomes a zero byte, in place: the text is then valid
// UTF-8, and the reader tells the rows that hold such a byte.
void MarkInvalidUtf8(std::string& utf8) {
    const std::string_view view(utf8);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = platform::Utf8CharLength(view.substr(i));
        if (length == 0) {
            utf8[i++] = '\0';
            continue;
        }
        i += length;
    }
}

// Valid UTF-8 to UTF-16 bytes.
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            AppendUtf16(out, static_cast<char16_t>(0xD800 + (code >> 10)), bigEndian);
            AppendUtf16(out, static_cast<char16_t>(0xDC00 + (code & 0x3FF)), bigEndian);
        } else {
            AppendUtf16(out, static_cast<char16_t>(code), bigEndian);
        }
    }
    return out;
}

} // namespace

bool HasUtf16Mark(std::string_view bytes) {
    return bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark);
}

const char* Utf32MarkName(std::string_view bytes) {
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return "UTF-32LE";
    if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return "UTF-32BE";
    return nullptr;
}

ListTextForm DetectListTextForm(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark))
        return ListTextForm::Utf16Le;
    if (bytes.starts_with(kUtf16BeMark))
        return ListTextForm::Utf16Be;
    // The mark decides, whatever follows it: a byte that is not UTF-8 after it is a fault of its own row.
    if (bytes.starts_with(kUtf8Mark))
        return ListTextForm::Utf8WithMark;
    const auto ascii = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    };
    if (ascii(bytes))
        return ListTextForm::CodePage;
    if (platform::IsValidUtf8(bytes))
        return ListTextForm::Utf8;
    // A first line (the header) of UTF-8 beyond ASCII decides as the mark does: column names in GBK or
    // Big5 are never valid UTF-8, so a later byte that is not UTF-8 is a fault of its own row.
    const std::string_view firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (!ascii(firstLine) && platform::IsValidUtf8(firstLine))
        return ListTextForm::Utf8;
    return ListTextForm::CodePage;
}

namespace {

std::string ToUtf8(ListTextForm form, std::string bytes, char unreadable) {
    switch (form) {
    case ListTextForm::Utf8WithMark:
        bytes.erase(0, kUtf8Mark.size());
        return bytes;
    case ListTextForm::Utf16Le:
    case ListTextForm::Utf16Be:
        return Utf16ToUtf8(std::string_view(bytes).substr(2), form == ListTextForm::Utf16Be, unreadable);
    default:
        return bytes;
    }
}

} // namespace

std::string ListTextToUtf8(ListTextForm form, std::string bytes) {
    return ToUtf8(form, std::move(bytes), '?');
}

std::string Utf8ToListText(ListTextForm form, std::string_view utf8) {
    switch (form) {
    case ListTextForm::Utf8WithMark:
        return std::string(kUtf8Mark) + std::string(utf8);
    case ListTextForm::Utf16Le:
        return std::string(kUtf16LeMark) + Utf8ToUtf16(utf8, false);
    case ListTextForm::Utf16Be:
        return std::string(kUtf16BeMark) + Utf8ToUtf16(utf8, true);
    default:
        return std::string(utf8);
    }
}

std::string ListTextToCodePage(std::string bytes, ListTextForm form, bool& keptLost) {
    keptLost = false;
    // A GBK list may hold what GB18030 reads beyond GBK: such characters are told as a UTF-8 list's are.
    if (form == ListTextForm::CodePage)
        return platform::CodePageFileTextKeepingLost(std::move(bytes), platform::kSystemCodePage, &keptLost);
    std::string utf8 = ToUtf8(form, std::move(bytes), '\0');
    // Text from UTF-16 is valid UTF-8 already; its unreadable units are zero bytes.
    if (form == ListTextForm::Utf8WithMark || form == ListTextForm::Utf8)
        MarkInvalidUtf8(utf8);
    // Converted piece by piece, each ending on a whole character. The code-page text is no longer than
    // the UTF-8 text, but for the characters kept as four-byte forms (one byte more than a three-byte
    // UTF-8 character).
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t start = 0; start < utf8.size();) {
        std::size_t end = std::min(utf8.size(), start + kConvertPiece);
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        text += platform::Utf8ToCodePageKeepingLost(std::string_view(utf8).substr(start, end - start),
                                                    platform::kSystemCodePage, &keptLost);
        start = end;
    }
    return text;
}
