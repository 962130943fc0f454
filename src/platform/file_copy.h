#pragma once
// Copying a file into a new one that is complete and flushed to the disk before it takes its name.

#include <string>

#include "platform/atomic_file.h"

namespace platform {

// Copies the open file `from`, from where it stands, to the open file `to`; 0, or the errno of a failure.
int CopyContent(int from, int to);

// Copies the regular file `from` to a new file `to` (code-page paths) with the permission bits of `from`,
// through CreateNewFile (atomic_file.h): a failure or a killed process leaves nothing at `to`. Fails with
// EEXIST (Replace step) when an entry stands at `to`, and at the Target step when `from` cannot be read or
// is no regular file (EISDIR for a folder).
FileWriteResult CopyToNewFile(const std::string& from, const std::string& to);

} // namespace platform
