/*
 * Implements the double-byte text helpers by walking the bytes with CharLengthAt, so searching,
 * replacing, truncating and case mapping act only at character starts. Double-byte case mapping
 * uses tables built on first use. Each table is built by converting Unicode letter pairs into the
 * code page and keeping only the pairs where both letters become lead-byte pairs. There are just
 * two tables: Big5 gets its own, and every other code page uses the GBK table. Comparison is plain
 * unsigned byte order.
 */
#include "platform/mbcs.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace platform {
namespace {

// Double-byte letter pairs of one code page, found by converting the Unicode letter pairs.
struct CaseTable {
    // Each key and value packs a character as lead byte in the high 8 bits and second byte in the
    // low 8.
    std::unordered_map<std::uint16_t, std::uint16_t> toLower;
    std::unordered_map<std::uint16_t, std::uint16_t> toUpper;
};

CaseTable BuildCaseTable(int codePage) {
    struct Range {
        char16_t upper;
        char16_t lower;
        int count;
    };
    static constexpr Range kRanges[] = {
        {0xFF21, 0xFF41, 26}, // full-width Latin
        {0x0391, 0x03B1, 25}, // Greek (0x03A2 has no capital and is skipped below)
        {0x0410, 0x0430, 32}, // Cyrillic basic
        {0x0400, 0x0450, 16}, // Cyrillic with marks (Ё ...)
    };
    CaseTable table;
    for (const Range& range : kRanges) {
        for (int i = 0; i < range.count; ++i) {
            char16_t up = static_cast<char16_t>(range.upper + i);
            char16_t low = static_cast<char16_t>(range.lower + i);
            // Skipping 0x03A2 also drops its partner 0x03C2, so that lower-case letter gets no
            // upper-case entry.
            if (up == 0x03A2)
                continue;
            std::string a = Utf16ToCodePage(std::u16string_view(&up, 1), codePage);
            std::string b = Utf16ToCodePage(std::u16string_view(&low, 1), codePage);
            // Letters the code page cannot hold, or that convert to a single byte, are left out of
            // the table.
            if (a.size() != 2 || b.size() != 2 || !IsLeadByte(a[0]) || !IsLeadByte(b[0]))
                continue;
            auto code = [](const std::string& s) {
                return static_cast<std::uint16_t>(static_cast<unsigned char>(s[0]) << 8 |
                                                  static_cast<unsigned char>(s[1]));
            };
            // emplace keeps the first pair for a key, so if two Unicode letters convert to the
            // same code, the earlier one wins.
            table.toLower.emplace(code(a), code(b));
            table.toUpper.emplace(code(b), code(a));
        }
    }
    return table;
}

const CaseTable& GetCaseTable(int codePage) {
    // The system code page is resolved first, so the default argument picks the table of the
    // running system's code page.
    if (codePage == kSystemCodePage)
        codePage = GetSystemCodePage();
    if (codePage == kCodePageBig5) {
        // Each function-local static is built once, on first use, and C++ makes that
        // initialisation thread-safe.
        static const CaseTable big5 = BuildCaseTable(kCodePageBig5);
        return big5;
    }
    static const CaseTable gbk = BuildCaseTable(kCodePageGbk);
    return gbk;
}

std::string MapCase(std::string_view text, int codePage, bool lower) {
    const CaseTable& table = GetCaseTable(codePage);
    const auto& map = lower ? table.toLower : table.toUpper;
    std::string out(text);
    // Stepping by whole characters means that a second byte which looks like an ASCII letter is
    // never changed.
    for (std::size_t i = 0; i < out.size();) {
        std::size_t len = CharLengthAt(out, i);
        // A lead byte at the very end has length 1 and goes to the single-byte branch, which
        // leaves it unchanged.
        if (len == 2) {
            auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(out[i]) << 8 |
                                                   static_cast<unsigned char>(out[i + 1]));
            auto it = map.find(code);
            if (it != map.end()) {
                out[i] = static_cast<char>(it->second >> 8);
                out[i + 1] = static_cast<char>(it->second & 0xFF);
            }
        } else {
            char c = out[i];
            if (lower && c >= 'A' && c <= 'Z')
                out[i] = static_cast<char>(c - 'A' + 'a');
            else if (!lower && c >= 'a' && c <= 'z')
                out[i] = static_cast<char>(c - 'a' + 'A');
        }
        i += len;
    }
    return out;
}

// The first boundary at or after pos. A byte outside the lead range (0x81-0xFE) always ends a character, so
// only the run of lead-range bytes right before pos matters: pos is a boundary when that run is even.
std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return text.size();
    std::size_t run = 0;
    // Example: bytes B0 A1 41 with pos 1 give a run of one lead-range byte, which is odd, so pos
    // lies inside B0 A1 and the boundary is 2.
    while (run < pos && IsLeadByte(static_cast<unsigned char>(text[pos - run - 1])))
        ++run;
    return run % 2 == 0 ? pos : pos + 1;
}

} // namespace

std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    return (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

int MbcsCompare(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    // memcmp orders bytes as unsigned char, so bytes from 0x81 up sort after ASCII. The n check
    // keeps the empty-view data pointer away from memcmp.
    int rc = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (rc != 0)
        return rc < 0 ? -1 : 1;
    if (a.size() == b.size())
        return 0;
    // With an equal common prefix the shorter text sorts first, so "ab" comes before "abc".
    return a.size() < b.size() ? -1 : 1;
}

int MbcsCompareNoCase(std::string_view a, std::string_view b) {
    return MbcsCompare(MbcsToLower(a), MbcsToLower(b));
}

bool MbcsEqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size();) {
        std::size_t la = CharLengthAt(a, i);
        // Different character lengths at the same offset mean the texts split into characters
        // differently, so they are not equal.
        if (la != CharLengthAt(b, i))
            return false;
        if (la == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        } else {
            auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
            if (fold(a[i]) != fold(b[i]))
                return false;
        }
        i += la;
    }
    return true;
}

std::size_t MbcsFind(std::string_view text, std::string_view what, std::size_t start) {
    // A match can start only at a character start. Example: searching for "\" (0x5C) skips a
    // double-byte character whose second byte is 0x5C.
    std::size_t i = BoundaryAtOrAfter(text, start);
    // For an empty what, a start equal to the size gives the size, while a start past the end
    // gives kNotFound.
    if (what.empty())
        return start <= text.size() ? i : kNotFound;
    while (i + what.size() <= text.size()) {
        if (std::memcmp(text.data() + i, what.data(), what.size()) == 0)
            return i;
        // i stays below the size here because what is not empty, so the step is never 0 and the
        // loop always advances.
        i += CharLengthAt(text, i);
    }
    return kNotFound;
}

std::size_t MbcsFind(std::string_view text, char c, std::size_t start) {
    return MbcsFind(text, std::string_view(&c, 1), start);
}

std::size_t MbcsReverseFind(std::string_view text, std::string_view what) {
    if (what.size() > text.size())
        return kNotFound;
    std::size_t found = kNotFound;
    // The scan runs forward over character starts and keeps the last match, because a backward
    // walk cannot tell where characters begin.
    for (std::size_t i = 0; i + what.size() <= text.size(); i += CharLengthAt(text, i)) {
        if (std::memcmp(text.data() + i, what.data(), what.size()) == 0)
            found = i;
        // With an empty what, i reaches the size, where CharLengthAt gives 0. Breaking here ends
        // the loop and returns the size.
        if (i == text.size())
            break;
    }
    return found;
}

std::size_t MbcsReverseFind(std::string_view text, char c) {
    return MbcsReverseFind(text, std::string_view(&c, 1));
}

int MbcsReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty())
        return 0;
    std::string out;
    int count = 0;
    std::size_t copied = 0;
    std::size_t i = 0;
    // copied marks where the unmatched text begins; text is rebuilt only when at least one match
    // was found.
    while (i + from.size() <= text.size()) {
        if (std::memcmp(text.data() + i, from.data(), from.size()) == 0) {
            out.append(text, copied, i - copied);
            out.append(to);
            // Jumping past the whole match keeps the matches apart: in "aaa", "aa" is replaced
            // once.
            i += from.size();
            copied = i;
            ++count;
        } else {
            i += CharLengthAt(text, i);
        }
    }
    if (count > 0) {
        out.append(text, copied, std::string::npos);
        text = std::move(out);
    }
    return count;
}

std::string MbcsToLower(std::string_view text, int codePage) {
    return MapCase(text, codePage, true);
}

std::string MbcsToUpper(std::string_view text, int codePage) {
    return MapCase(text, codePage, false);
}

std::string_view MbcsTruncate(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t i = 0;
    // Example: bytes 41 B0 A1 with maxBytes 2 stop at i 1, because the double-byte character there
    // would end at byte 3; the result is one byte long.
    while (i < text.size()) {
        std::size_t len = CharLengthAt(text, i);
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return text.substr(0, i);
}

} // namespace platform
