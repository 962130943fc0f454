/*
 * Converts paths between code-page text and the file system's UTF-8, copying them unchanged when
 * every byte is below 0x80.
 */
#include "platform/fs_path.h"

#include "platform/codepage.h"

#include <algorithm>

namespace platform {
namespace {

// An empty text counts as ASCII and passes unchanged.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string ToFileSystemPath(std::string_view codePagePath) {
    return IsAscii(codePagePath) ? std::string(codePagePath) : CodePagePathToUtf8(codePagePath);
}

std::string FromFileSystemPath(std::string_view fileSystemPath) {
    return IsAscii(fileSystemPath) ? std::string(fileSystemPath) : Utf8ToCodePagePath(fileSystemPath);
}

} // namespace platform
