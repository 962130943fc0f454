#pragma once
// Replacing a file's content all at once.

#include <string>
#include <string_view>

namespace platform {

// Writes content to a temporary file beside `path` and renames it over `path`, so that readers see the
// old or the new content, never a part. A symbolic link is followed (its target is replaced); the
// permissions of an existing file are kept. False when anything fails; the file is then unchanged.
bool ReplaceFileContent(const std::string& path, std::string_view content);

} // namespace platform
