#include "platform/file_copy.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs_path.h"

namespace platform {

int CopyContent(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? 0 : errno;
        if (const int error = WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n))))
            return error;
    }
}

FileWriteResult CopyToNewFile(const std::string& from, const std::string& to) {
    // Not blocking: a pipe in the place of the file must not hold the copy for ever.
    const int in = open(ToFileSystemPath(from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return {FileWriteError{FileWriteError::Step::Target, errno}};
    struct stat status;
    int error = fstat(in, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (error == 0 && !S_ISREG(status.st_mode))
        error = EINVAL;
    if (error != 0) {
        close(in);
        return {FileWriteError{FileWriteError::Step::Target, error}};
    }
    FileWriteResult copied = CreateNewFile(
        ToFileSystemPath(to), [in](int out) { return CopyContent(in, out); }, status.st_mode & 07777);
    close(in);
    return copied;
}

} // namespace platform
