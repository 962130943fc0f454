// A text's bytes as upper-case hexadecimal digits and back.
#pragma once

#include <string>

// Every byte as two digits from "0123456789ABCDEF", high half first.
std::string HexEncode(const std::string& text);
// The bytes written by pairs of hexadecimal digits (either case), ending at the first zero byte. A text
// that is not such pairs (a bad digit, an odd length) comes back unchanged.
std::string HexDecode(const std::string& text);
