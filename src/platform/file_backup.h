#pragma once
// The backup that guards a file while a save replaces it: a second name of the file (a hard link) or,
// on a file system without links, a complete copy. The file itself stays under its own name all the
// while, and the save replaces it in one step (atomic_file.h), so the backup is only the way back from
// a save that wrote the file but still failed.

#include <string>
#include <sys/types.h>

#include "platform/atomic_file.h"

namespace platform {

class FileBackup {
public:
    // Makes `backup` a backup of the regular file `file` (code-page paths; `file` as ResolveWriteTarget
    // gives it). Fails with EEXIST (Replace step) when another entry stands at `backup`; a second name
    // of the file itself there, left by a save that never finished, is taken as this backup.
    FileWriteResult Make(const std::string& file, const std::string& backup);
    bool Made() const { return made_; }
    // After a save that succeeded: the backup goes.
    void Drop();
    // After a save that failed: when the file is still the one backed up, the backup goes; otherwise the
    // backup takes the file's name back in one step. False when it could not: it then stays as it is.
    bool Restore();

private:
    std::string file_; // file-system paths
    std::string backup_;
    dev_t device_ = 0; // the file as it was backed up
    ino_t inode_ = 0;
    bool made_ = false;
};

} // namespace platform
