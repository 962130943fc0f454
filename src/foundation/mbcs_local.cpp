#include "foundation/mbcs_local.h"

namespace mbcs_local {
namespace {

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// Length of the character that starts at i: 2 for a lead byte followed by a trail byte, else 1.
std::size_t CharLength(const std::string& text, std::size_t i) {
    return (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() && text[i + 1] != '\0')
               ? 2
               : 1;
}

template <typename Map> std::string MapAscii(const std::string& text, Map map) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t len = CharLength(out, i);
        if (len == 1)
            out[i] = map(out[i]);
        i += len;
    }
    return out;
}

} // namespace

int Compare(const std::string& a, const std::string& b) {
    return a.compare(b);
}

std::size_t Find(const std::string& text, const std::string& needle, std::size_t from) {
    for (std::size_t i = 0; i <= text.size(); i += (i < text.size() ? CharLength(text, i) : 1)) {
        if (i < from)
            continue;
        if (text.compare(i, needle.size(), needle) == 0)
            return i;
    }
    return std::string::npos;
}

std::string Lower(const std::string& text) {
    return MapAscii(text,
                    [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
}

std::string Upper(const std::string& text) {
    return MapAscii(text,
                    [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
}

} // namespace mbcs_local
