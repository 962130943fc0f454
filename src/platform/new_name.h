#pragma once
// Giving a file its name only where nothing stands yet.

#include <string>

namespace platform {

// Renames the file or folder `from` to `to` (file-system paths) only while nothing stands at `to`: 0, or
// the errno (EEXIST when something does; it stays untouched). On success the name `from` is gone. Where the
// file system cannot rename without replacing, a file gets `to` as a second name first; where there are no
// second names (a folder, or a FAT disk through FUSE), the rename follows a look that nothing stands at
// `to`, so that only an entry made in the instant between the two would be replaced.
int RenameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace platform
