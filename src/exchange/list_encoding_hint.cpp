#include "exchange/list_encoding_hint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/text_store/foundation.h"
#include "foundation/ui_text_table.h"
#include "platform/codepage.h"

namespace {

constexpr std::size_t kLinesNamed = 5;
// The column names are looked for in this much of the first line at most, so that a list of one very long
// line is not converted whole for a hint.
constexpr std::size_t kHeaderBytesLooked = 1 << 20;

int CodePageOf(ListEncoding encoding) {
    return encoding == ListEncoding::Big5 ? platform::kCodePageBig5 : platform::kCodePageGbk;
}

ListEncoding SystemCodePageEncoding() {
    return platform::GetSystemCodePage() == platform::kCodePageBig5 ? ListEncoding::Big5 : ListEncoding::Gbk;
}

// The end of the run of ASCII bytes from i on, looked at eight at a time: most of a list is digits,
// delimiters and line ends.
std::size_t AsciiRunEnd(const unsigned char* s, std::size_t i, std::size_t size) {
    for (std::uint64_t word = 0; i + 8 <= size; i += 8) {
        std::memcpy(&word, s + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            break;
    }
    while (i < size && s[i] < 0x80)
        ++i;
    return i;
}

// The length of the code-page character at the start of s (not empty), 0 when none starts there.
std::size_t CodePageCharLength(ListEncoding encoding, const unsigned char* s, std::size_t left) {
    const auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    const auto digit = [](unsigned char c) { return c >= 0x30 && c <= 0x39; };
    if (s[0] < 0x80)
        return 1;
    if (encoding == ListEncoding::Gbk) {
        if (s[0] == 0x80) // the euro sign of code page 936
            return 1;
        if (left >= 4 && lead(s[0]) && digit(s[1]) && lead(s[2]) && digit(s[3]))
            return 4;
        return lead(s[0]) && left >= 2 && s[1] >= 0x40 && s[1] <= 0xFE && s[1] != 0x7F ? 2 : 0;
    }
    const bool trail = left >= 2 && ((s[1] >= 0x40 && s[1] <= 0x7E) || (s[1] >= 0xA1 && s[1] <= 0xFE));
    return lead(s[0]) && trail ? 2 : 0;
}

// True when every character of the line beyond ASCII has both its bytes in A1..FE, the rows of GB2312, as
// nearly every character of a Simplified text in GBK has; about every other one of a Big5 text has a
// second byte below A1.
bool InGb2312Rows(std::string_view line) {
    const auto* s = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t i = AsciiRunEnd(s, 0, line.size()); i < line.size();
         i = AsciiRunEnd(s, i, line.size())) {
        if (s[i] < 0xA1 || i + 1 == line.size() || s[i + 1] < 0xA1 || s[i + 1] == 0xFF)
            return false;
        i += 2;
    }
    return true;
}

// The first line of UTF-16 text (without a mark) as UTF-8.
std::string FirstUtf16LineAsUtf8(std::string_view bytes, bool bigEndian) {
    std::size_t end = 0;
    while (end + 1 < std::min(bytes.size(), kHeaderBytesLooked) &&
           !(bytes[end + (bigEndian ? 1 : 0)] == '\n' && bytes[end + (bigEndian ? 0 : 1)] == '\0'))
        end += 2;
    const ListTextForm form = bigEndian ? ListTextForm::Utf16Be : ListTextForm::Utf16Le;
    return ListTextToUtf8(form, std::string(bigEndian ? "\xFE\xFF" : "\xFF\xFE") +
                                    std::string(bytes.substr(0, end)));
}

// The Simplified and the Traditional text of a column key, in UTF-8.
const UiTextPair* ColumnNames(const char* key) {
    const std::vector<UiTextPair>& table = UiTextTable();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const UiTextPair& pair) { return pair.key == key; });
    return found == table.end() ? nullptr : &*found;
}

// True when a field of the UTF-8 line, without its blanks and quotes, names the name column, and one the
// sex column.
bool NamesRequiredColumns(std::string_view line, char delimiter) {
    const UiTextPair* name = ColumnNames(textstore::kNameKey);
    const UiTextPair* sex = ColumnNames(textstore::kSexKey);
    if (name == nullptr || sex == nullptr)
        return false;
    const auto names = [](const UiTextPair& pair, const std::string& field) {
        return field == pair.simplified || field == pair.traditional;
    };
    bool hasName = false, hasSex = false;
    for (std::size_t start = 0; start <= line.size();) {
        const std::size_t end = std::min(line.find(delimiter, start), line.size());
        std::string field;
        for (const char c : line.substr(start, end - start))
            if (c != ' ' && c != '"' && c != '\r' && c != '\t')
                field += c;
        hasName = hasName || names(*name, field);
        hasSex = hasSex || names(*sex, field);
        start = end + 1;
    }
    return hasName && hasSex;
}

} // namespace

const char* ListEncodingName(ListEncoding encoding) {
    switch (encoding) {
    case ListEncoding::Utf8:
        return "UTF-8";
    case ListEncoding::Gbk:
        return "GBK";
    case ListEncoding::Big5:
        return "Big5";
    case ListEncoding::Utf16Le:
        return "UTF-16LE";
    case ListEncoding::Utf16Be:
        return "UTF-16BE";
    }
    return "";
}

ListEncoding ListEncodingOf(ListTextForm form) {
    switch (form) {
    case ListTextForm::Utf8:
    case ListTextForm::Utf8WithMark:
        return ListEncoding::Utf8;
    case ListTextForm::Utf16Le:
        return ListEncoding::Utf16Le;
    case ListTextForm::Utf16Be:
        return ListEncoding::Utf16Be;
    case ListTextForm::CodePage:
        break;
    }
    return SystemCodePageEncoding();
}

bool DecodesAs(ListEncoding encoding, std::string_view bytes) {
    if (encoding == ListEncoding::Utf16Le || encoding == ListEncoding::Utf16Be)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = AsciiRunEnd(s, 0, bytes.size()); i < bytes.size();
         i = AsciiRunEnd(s, i, bytes.size())) {
        const std::size_t length = encoding == ListEncoding::Utf8
                                       ? platform::Utf8CharLength(bytes.substr(i))
                                       : CodePageCharLength(encoding, s + i, bytes.size() - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::optional<ListEncoding> HeaderEncoding(std::string_view bytes, ListEncoding readIn, char delimiter) {
    std::string_view line = bytes.substr(0, bytes.find('\n'));
    // A longer line is looked at up to its last whole field within the bytes looked at.
    if (line.size() > kHeaderBytesLooked) {
        const std::size_t cut = line.rfind(delimiter, kHeaderBytesLooked);
        line = line.substr(0, cut == std::string_view::npos ? kHeaderBytesLooked : cut);
    }
    for (const ListEncoding encoding :
         {ListEncoding::Utf8, SystemCodePageEncoding(),
          SystemCodePageEncoding() == ListEncoding::Gbk ? ListEncoding::Big5 : ListEncoding::Gbk,
          ListEncoding::Utf16Le, ListEncoding::Utf16Be}) {
        if (encoding == readIn)
            continue;
        std::string utf8;
        if (encoding == ListEncoding::Utf16Le || encoding == ListEncoding::Utf16Be)
            utf8 = FirstUtf16LineAsUtf8(bytes, encoding == ListEncoding::Utf16Be);
        else if (!DecodesAs(encoding, line))
            continue;
        else
            utf8 = encoding == ListEncoding::Utf8 ? std::string(line)
                                                  : platform::CodePageToUtf8(line, CodePageOf(encoding));
        if (NamesRequiredColumns(utf8, delimiter))
            return encoding;
    }
    return std::nullopt;
}

std::optional<OtherEncodingLines> LinesInOtherEncoding(std::string_view bytes, ListEncoding readIn) {
    // A list all of its encoding, as nearly every list is, is looked at once.
    if ((readIn != ListEncoding::Utf8 && readIn != ListEncoding::Gbk && readIn != ListEncoding::Big5) ||
        DecodesAs(readIn, bytes))
        return std::nullopt;
    // The lines that are not of the list's encoding: each is tried in the other encodings, the system's
    // code page first.
    const ListEncoding system = SystemCodePageEncoding();
    std::vector<ListEncoding> others;
    for (const ListEncoding encoding :
         {system, ListEncoding::Utf8, system == ListEncoding::Gbk ? ListEncoding::Big5 : ListEncoding::Gbk})
        if (encoding != readIn)
            others.push_back(encoding);
    std::vector<bool> possible(others.size(), true);
    bool gb2312 = true;
    std::vector<int> lines;
    bool more = false;
    int lineNumber = 1;
    for (std::size_t start = bytes.find('\n'); start != std::string_view::npos && start + 1 < bytes.size();) {
        ++start;
        ++lineNumber;
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        start = end == bytes.size() ? std::string_view::npos : end;
        if (DecodesAs(readIn, line))
            continue;
        for (std::size_t k = 0; k < others.size(); ++k)
            possible[k] = possible[k] && DecodesAs(others[k], line);
        gb2312 = gb2312 && InGb2312Rows(line);
        if (std::none_of(possible.begin(), possible.end(), [](bool p) { return p; }))
            return std::nullopt;
        if (lines.size() < kLinesNamed)
            lines.push_back(lineNumber);
        else
            more = true;
    }
    if (lines.empty())
        return std::nullopt;
    const auto isPossible = [&](ListEncoding encoding) {
        const auto at = std::find(others.begin(), others.end(), encoding);
        return at != others.end() && possible[static_cast<std::size_t>(at - others.begin())];
    };
    // Most lines of either code page are made of the other's bytes too: the rows of GB2312 tell GBK.
    if (isPossible(ListEncoding::Gbk) && isPossible(ListEncoding::Big5))
        return OtherEncodingLines{gb2312 ? ListEncoding::Gbk : ListEncoding::Big5, lines, more};
    const std::size_t k =
        static_cast<std::size_t>(std::find(possible.begin(), possible.end(), true) - possible.begin());
    return OtherEncodingLines{others[k], lines, more};
}
