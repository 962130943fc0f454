// Multibyte text operations of the system code page used by the foundation's own routines.
#pragma once

#include <cstddef>
#include <string>

namespace mbcs_local {

// <0, 0, >0 as a against b, character by character in the order of unsigned bytes.
int Compare(const std::string& a, const std::string& b);
// Position of the first occurrence of needle at or after from that starts on a character boundary;
// std::string::npos when there is none.
std::size_t Find(const std::string& text, const std::string& needle, std::size_t from = 0);
// Copies with ASCII letters mapped; bytes of double-byte characters stay as they are.
std::string Lower(const std::string& text);
std::string Upper(const std::string& text);

} // namespace mbcs_local
