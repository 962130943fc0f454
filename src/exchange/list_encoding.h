// The encodings a text list may be saved in. Lists are read into the system code page and written back in
// their own encoding: a list that starts with a UTF-8 byte-order mark is UTF-8, and so is one without the
// mark whose bytes, or the bytes of whose first line, are valid UTF-8 and not plain ASCII; a list that
// starts with a UTF-16 byte-order mark ("Unicode text" of spreadsheet programs) is UTF-16 in that byte
// order; anything else is taken as the system code page.
#pragma once

#include <string>
#include <string_view>

enum class ListTextForm { CodePage, Utf8, Utf8WithMark, Utf16Le, Utf16Be };

ListTextForm DetectListTextForm(std::string_view bytes);
// True when bytes start with a UTF-16 byte-order mark.
bool HasUtf16Mark(std::string_view bytes);
// The name of the UTF-32 encoding whose byte-order mark bytes start with ("UTF-32LE", "UTF-32BE"), null for
// none. Such a list is not read: its mark begins with a UTF-16 one, and as UTF-16 every character would come
// with a zero one.
const char* Utf32MarkName(std::string_view bytes);
// The list's text as UTF-8 without a byte-order mark, for a form other than CodePage (bytes are given up).
std::string ListTextToUtf8(ListTextForm form, std::string bytes);
// UTF-8 text in the list's own form, byte-order mark included, for a form other than CodePage.
std::string Utf8ToListText(ListTextForm form, std::string_view utf8);
// The list's text in the system code page, read in form (DetectListTextForm of bytes); bytes are given up, so
// that a large list is not held twice longer than needed. A character of a UTF-8 or UTF-16 list that the code
// page lacks becomes the four-byte form of its code point (platform::Utf8ToCodePageKeepingLost), and so does
// one that GB18030 reads beyond GBK in a list in the code page (platform::CodePageFileTextKeepingLost);
// keptLost tells whether one did: the reader tells such cells and keeps "?" for each form. What cannot be
// read as text in the list's own encoding (a byte that starts no UTF-8 character, an unpaired UTF-16
// surrogate, an odd last byte of UTF-16) becomes a zero byte, as a zero byte of the file stays one, so that
// the reader can tell its row.
std::string ListTextToCodePage(std::string bytes, ListTextForm form, bool& keptLost);
