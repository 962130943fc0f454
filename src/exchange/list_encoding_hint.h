// What a text list that does not read in its own encoding seems to be written in. The text list reader
// reads a list as its byte-order mark or first line says (list_encoding.h) and names the encoding found
// here only where that read fails: its column names are not found, or lines of it are not of that encoding.
// A list that reads is never read otherwise.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "exchange/list_encoding.h"

enum class ListEncoding { Utf8, Gbk, Big5, Utf16Le, Utf16Be };

// The encoding's name as text programs offer it ("GBK", "UTF-16LE").
const char* ListEncodingName(ListEncoding encoding);
// The encoding a list of this form is read in; a list in the code page is in the system's.
ListEncoding ListEncodingOf(ListTextForm form);
// True when every byte belongs to a character of the encoding. A GBK text may hold what GB18030 reads
// beyond GBK, as the reader reads it. UTF-16 is never checked here: false.
bool DecodesAs(ListEncoding encoding, std::string_view bytes);

// The encoding other than readIn in which the list's first line names the name and sex columns (in
// Simplified or Traditional characters); none when no other does.
std::optional<ListEncoding> HeaderEncoding(std::string_view bytes, ListEncoding readIn, char delimiter);

// The lines after the first that are not of the encoding the list is read in (UTF-8 or a code page), when
// every one of them is of one other encoding (the system's code page tried first): a list put together
// from files in two encodings.
struct OtherEncodingLines {
    ListEncoding encoding;
    std::vector<int> lines; // the first few, counted from 1 as the file's lines
    bool more = false;      // more lines than those are in it
};
std::optional<OtherEncodingLines> LinesInOtherEncoding(std::string_view bytes, ListEncoding readIn);
