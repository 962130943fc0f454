#include "update/download_mark.h"

#include "foundation/text_store/update.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/fs_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a whole mark holds; a mark cut short, or empty while the download runs, says nothing.
constexpr std::string_view kDownloadedText = "downloaded\n";

std::string MarkPath(const std::string& updateDir) {
    return platform::ToFileSystemPath(updateDir + textstore::kDownloadMarkName);
}

// Waits for a lock of the kind on fd; 0, or the errno of the failure.
int Lock(int fd, int kind) {
    while (flock(fd, kind) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

} // namespace

DownloadMark::DownloadMark(const std::string& updateDir) : dir_(updateDir) {
    fd_ = open(MarkPath(dir_).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0)
        error_ = errno;
    else
        Lock(fd_, LOCK_EX);
}

DownloadMark::~DownloadMark() {
    if (fd_ < 0)
        return;
    // A download that ends without a whole new version leaves no mark: what it leaves is leftovers.
    if (!downloaded_)
        unlink(MarkPath(dir_).c_str());
    close(fd_);
}

int DownloadMark::MarkDownloaded() {
    if (fd_ < 0)
        return error_;
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = platform::WriteAll(fd_, kDownloadedText))
        return error;
    if (fsync(fd_) != 0)
        return errno;
    if (!platform::FlushFolder(dir_))
        return errno;
    downloaded_ = true;
    return 0;
}

DownloadState ReadDownloadState(const std::string& updateDir) {
    const int fd = open(MarkPath(updateDir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return DownloadState::None;
        // A link or a folder in the mark's place is none of a download's; a mark that cannot be opened
        // may be one in use.
        return errno == ELOOP || errno == EISDIR ? DownloadState::Abandoned : DownloadState::InProgress;
    }
    DownloadState state = DownloadState::InProgress;
    struct stat status {};
    if (fstat(fd, &status) == 0 && !S_ISREG(status.st_mode)) {
        state = DownloadState::Abandoned;
    } else if (Lock(fd, LOCK_SH | LOCK_NB) == 0) {
        char bytes[kDownloadedText.size() + 1] = {};
        const ssize_t n = read(fd, bytes, sizeof bytes);
        state = n == static_cast<ssize_t>(kDownloadedText.size()) &&
                        std::string_view(bytes, kDownloadedText.size()) == kDownloadedText
                    ? DownloadState::Downloaded
                    : DownloadState::Abandoned;
    }
    close(fd);
    return state;
}

void RemoveDownloadMark(const std::string& updateDir) {
    const std::string path = updateDir + textstore::kDownloadMarkName;
    if (platform::PathExists(path))
        platform::RemoveFile(path);
}
