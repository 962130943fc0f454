// Small text jobs: repeat, split, copy, lower-case.
#pragma once

#include "foundation/text_list.h"

#include <string>

// text written n times in a row; empty for n <= 0.
std::string RepeatText(const std::string& text, int n);
// Appends the fields of text to list (not emptied first) and returns how many were appended. Every
// occurrence of delimiter (at a character boundary) ends a field; a text that does not end with the
// delimiter counts as if it did. Empty text or delimiter: nothing, 0.
int SplitText(const std::string& text, const std::string& delimiter, CTextList& list);
// A text holding a copy of the zero-terminated characters (empty for a null pointer).
std::string MakeText(const char* characters);
std::string CopyText(const std::string& text);
// Lower-cased copy by the code page's case mapping.
std::string LowerText(const std::string& text);
