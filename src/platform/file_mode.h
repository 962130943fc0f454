#pragma once
// The permission bits of a file the program has just made.

#include <sys/types.h>

namespace platform {

// Gives the open file the permission bits `mode`, as far as its file system keeps them: where it cannot
// change a file's mode at all (a FAT disk through a FUSE driver answers ENOSYS; others EOPNOTSUPP or EPERM)
// the file keeps the mode it was made with and the write goes on, as with an owner that cannot be set.
// Returns 0 then, as on success; any other failure's errno.
int SetNewFileMode(int fd, mode_t mode);

} // namespace platform
