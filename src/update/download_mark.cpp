#include "update/download_mark.h"

#include "foundation/text_store/update.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/fs_path.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a whole mark holds; a mark cut short, or empty while the download runs, says nothing. Once a start
// has started the new version to install itself, a line with the count of such starts follows.
constexpr std::string_view kDownloadedText = "downloaded\n";
constexpr std::string_view kStartsText = "started ";
// Longer than any mark that says something.
constexpr std::size_t kMarkBytes = 64;

// The count of starts that the rest of a mark after kDownloadedText says: 0 for nothing, -1 for anything
// but a whole line with a count.
int StartsIn(std::string_view rest) {
    if (rest.empty())
        return 0;
    if (!rest.starts_with(kStartsText) || !rest.ends_with('\n'))
        return -1;
    const std::string_view digits = rest.substr(kStartsText.size(), rest.size() - kStartsText.size() - 1);
    if (digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    int starts = 0;
    for (const char digit : digits)
        starts = starts * 10 + (digit - '0');
    return starts;
}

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

DownloadState ReadDownloadState(const std::string& updateDir, int* starts) {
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
        char bytes[kMarkBytes] = {};
        const ssize_t n = read(fd, bytes, sizeof bytes);
        const std::string_view text(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
        const int counted = text.starts_with(kDownloadedText) && text.size() < kMarkBytes
                                ? StartsIn(text.substr(kDownloadedText.size()))
                                : -1;
        state = counted >= 0 ? DownloadState::Downloaded : DownloadState::Abandoned;
        if (starts)
            *starts = counted >= 0 ? counted : 0;
    }
    close(fd);
    return state;
}

int CountDownloadedVersionStart(const std::string& updateDir, int starts) {
    const std::string text =
        std::string(kDownloadedText) + std::string(kStartsText) + std::to_string(starts) + "\n";
    const platform::FileWriteResult written =
        platform::ReplaceFileContent(updateDir + textstore::kDownloadMarkName, text);
    return written ? 0 : written.error->number;
}

void RemoveDownloadMark(const std::string& updateDir) {
    const std::string path = updateDir + textstore::kDownloadMarkName;
    if (platform::PathExists(path))
        platform::RemoveFile(path);
}
