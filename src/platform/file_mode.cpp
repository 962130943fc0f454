#include "platform/file_mode.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

int SetNewFileMode(int fd, mode_t mode) {
    if (fchmod(fd, mode) == 0)
        return 0;
    const int error = errno;
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM ? 0 : error;
}

} // namespace platform
