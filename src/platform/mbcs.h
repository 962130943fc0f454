#pragma once
// Multibyte helpers for texts in the system code page (GBK or Big5).
//
// A character is a lead byte (0x81-0xFE) followed by one more byte, or a single byte. A lead byte that
// ends the text stands alone. Searches match only at character boundaries, so an ASCII byte that is the
// second byte of a double-byte character (GBK and Big5 use 0x40-0x7E there, "\" included) is never found
// by mistake. None of these helpers uses the C library's locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kNotFound = std::string_view::npos;

inline bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// Length in bytes (1 or 2) of the character that starts at pos; 0 at or past the end.
std::size_t CharLengthAt(std::string_view text, std::size_t pos);

// Compares byte by byte as unsigned values (for valid text this is character order): <0, 0 or >0.
int MbcsCompare(std::string_view a, std::string_view b);
// As MbcsCompare, after the case mapping of MbcsToLower.
int MbcsCompareNoCase(std::string_view a, std::string_view b);
// Equality with ASCII letters folded; double-byte characters must match exactly.
bool MbcsEqualsAsciiNoCase(std::string_view a, std::string_view b);

// First occurrence at or after byte position start (moved forward to the next boundary when it falls
// inside a character); kNotFound when there is none. An empty `what` is found at start when start is
// within the text.
std::size_t MbcsFind(std::string_view text, std::string_view what, std::size_t start = 0);
std::size_t MbcsFind(std::string_view text, char c, std::size_t start = 0);
// Last occurrence; kNotFound when there is none.
std::size_t MbcsReverseFind(std::string_view text, std::string_view what);
std::size_t MbcsReverseFind(std::string_view text, char c);

// Replaces every occurrence of `from` (left to right, not overlapping) by `to`; returns the count.
// An empty `from` replaces nothing.
int MbcsReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Case mapping of ASCII letters and of the code page's double-byte Latin (full-width), Greek and
// Cyrillic letters. Other characters are copied unchanged.
std::string MbcsToLower(std::string_view text, int codePage = 0);
std::string MbcsToUpper(std::string_view text, int codePage = 0);

// The longest prefix of at most maxBytes bytes that does not end inside a double-byte character.
std::string_view MbcsTruncate(std::string_view text, std::size_t maxBytes);

} // namespace platform
