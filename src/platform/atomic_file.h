#pragma once
// Replacing a file's content all at once.

#include <string>
#include <string_view>

namespace platform {

// Writes content to a temporary file beside `path` and renames it over `path`, so that readers see the
// old or the new content, never a part. A symbolic link is followed (its target is replaced); the
// permissions of an existing file are kept. False when anything fails; the file is then unchanged.
bool ReplaceFileContent(const std::string& path, std::string_view content);

// Rewrites a file as a program that opens it for writing would, keeping the replacement atomic wherever
// the folder allows it:
// - an existing file that is read-only is not written (false). Read-only means that no write permission
//   bit is set, or that the system refuses this process write access; the bits count for the superuser
//   too, whom the system itself would let write;
// - when no file can be created in the folder (the same two tests on the folder), an existing file is
//   overwritten in place and a missing one is not created (false);
// - otherwise as ReplaceFileContent.
bool RewriteFileContent(const std::string& path, std::string_view content);

} // namespace platform
