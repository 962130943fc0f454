#include "platform/folder_lock.h"

#include "platform/fs_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderLock::FolderLock(const std::string& folder) {
    fd_ = open(ToFileSystemPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    int result = 0;
    while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    locked_ = result == 0;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        close(fd_);
}

} // namespace platform
