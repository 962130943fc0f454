#pragma once
// The calls of this test program that change what a folder holds, or flush it to the disk, pass through
// here on their way to the C library (or to a sanitizer's wrapper of it): rename, renameat, renameat2, link,
// linkat, unlink, unlinkat, rmdir, fsync, and open, open64, openat and openat64 with a flag that writes or
// creates. A test may watch them, and have one fail or end the process before it runs.

#include <functional>
#include <string>

namespace file_calls {

struct Call {
    const char* name;  // the function, "rename", "fsync", ...
    const char* path;  // the path it names first (null for fsync)
    const char* path2; // the second path of a rename or link, else null
};

// Sees each call before it runs: 0 lets it run, an error number makes it fail with that errno. A watcher
// ends the process by raising SIGKILL itself. It must not make watched calls.
using Watcher = std::function<int(const Call& call)>;

// Watches the calls from now on; an empty watcher stops watching.
void Watch(Watcher watcher);

// The changes of a file's mode (fchmod) pass through here as well, apart from the watcher: from now on each
// fails with `error`, as on a file system that cannot change modes; 0 lets them run.
void FailModeChanges(int error);

// The opens for reading of one file pass through here as well, apart from the watcher: from now on each
// open of `path` (exactly as the caller names it) that neither writes nor creates fails with `error`, as
// an open of a file that the user may not read does; an empty path lets them run.
void FailReadsOf(const std::string& path, int error);

} // namespace file_calls
