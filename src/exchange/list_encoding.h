// Text lists saved as UTF-8: a list whose bytes are valid UTF-8 (with or without a byte-order mark) and
// not plain ASCII is UTF-8; anything else is taken as the system code page.
#pragma once

#include <string>

struct ListEncoding {
    bool utf8 = false;
    bool byteOrderMark = false;
};

ListEncoding DetectListEncoding(const std::string& bytes);
// The bytes without a UTF-8 byte-order mark.
std::string WithoutByteOrderMark(const std::string& bytes);
// The list's text in the system code page: UTF-8 converted (characters the code page lacks become
// "?"), anything else unchanged.
std::string ListTextToCodePage(const std::string& bytes);
