#include "platform/atomic_file.h"

#include "platform/fs_path.h"
#include "platform/write_access.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Step = FileWriteError::Step;

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

FileWriteResult Failure(Step step, int number) {
    return FileWriteResult{FileWriteError{step, number}};
}

int WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The process's file mode creation mask, read without changing it (umask() would race other threads).
mode_t CurrentUmask() {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a write lands on: a file-system path with every symbolic link of its last part followed, and
// the status of the file there when it exists.
struct Target {
    std::string path;
    bool exists = false;
    struct stat status {};
};

std::string ReadLink(const std::string& path) {
    std::string link(256, '\0');
    for (;;) {
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < link.size()) {
            link.resize(static_cast<std::size_t>(n));
            return link;
        }
        link.resize(link.size() * 2);
    }
}

// Follows `path` through its symbolic links; only a regular file or a missing one is a target.
FileWriteResult Resolve(const std::string& path, Target& target) {
    if (path.empty())
        return Failure(Step::Target, ENOENT);
    target.path = path;
    for (int links = 0;; ++links) {
        if (lstat(target.path.c_str(), &target.status) != 0) {
            if (errno != ENOENT)
                return Failure(Step::Target, errno);
            target.exists = false;
            return {};
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            if (S_ISREG(target.status.st_mode))
                return {};
            return Failure(Step::Target, S_ISDIR(target.status.st_mode) ? EISDIR : EINVAL);
        }
        if (links == kMaxLinks)
            return Failure(Step::Target, ELOOP);
        const std::string link = ReadLink(target.path);
        if (link.empty())
            return Failure(Step::Target, errno ? errno : ENOENT);
        target.path = link.front() == '/' ? link : FolderOf(target.path) + "/" + link;
    }
}

// The temporary file: closed and removed unless it took the target's name.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : path_(target + ".XXXXXX") {
        fd_ = mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            close(fd_);
        if (!renamed_ && fd_ != kNotCreated)
            unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Created() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // 0, or the errno of a failed close (a write the system had still to do).
    int Close() {
        const int fd = fd_;
        fd_ = kClosed;
        return ::close(fd) == 0 ? 0 : errno;
    }
    // 0, or the errno of a failed rename.
    int RenameTo(const std::string& target) {
        if (std::rename(path_.c_str(), target.c_str()) != 0)
            return errno;
        renamed_ = true;
        return 0;
    }

private:
    static constexpr int kNotCreated = -1;
    static constexpr int kClosed = -2;
    std::string path_;
    int fd_ = kNotCreated;
    bool renamed_ = false;
};

// Flushes the folder's entries, so that the rename outlasts a power cut. A folder that cannot be opened
// for reading, or a file system that keeps no such state (EINVAL), leaves the rename as it stands.
FileWriteResult SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error && error != EINVAL ? Failure(Step::SyncFolder, error) : FileWriteResult{};
}

FileWriteResult ReplaceThroughTemporary(const Target& target, const FileContentWriter& write) {
    TemporaryFile temp(target.path);
    if (!temp.Created())
        return Failure(Step::Create, errno);
    const mode_t mode = target.exists ? target.status.st_mode & 07777 : 0666 & ~CurrentUmask();
    if (fchmod(temp.Descriptor(), mode) != 0)
        return Failure(Step::Create, errno);
    if (const int error = write(temp.Descriptor()))
        return Failure(Step::Write, error);
    if (fsync(temp.Descriptor()) != 0)
        return Failure(Step::Sync, errno);
    if (const int error = temp.Close())
        return Failure(Step::Write, error);
    if (const int error = temp.RenameTo(target.path))
        return Failure(Step::Replace, error);
    return SyncFolder(FolderOf(target.path));
}

// Overwrites the file itself: its bytes, then its length.
FileWriteResult WriteInPlace(const std::string& target, std::string_view content) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure(Step::Target, errno);
    int error = WriteAll(fd, content);
    Step step = Step::Write;
    if (!error && ftruncate(fd, static_cast<off_t>(content.size())) != 0)
        error = errno;
    if (!error && fsync(fd) != 0) {
        error = errno;
        step = Step::Sync;
    }
    if (close(fd) != 0 && !error)
        error = errno;
    return error ? Failure(step, error) : FileWriteResult{};
}

FileContentWriter ContentWriter(std::string_view content) {
    return [content](int fd) { return WriteAll(fd, content); };
}

} // namespace

std::string FileWriteError::Describe() const {
    // In the order of the steps.
    static constexpr const char* kSteps[] = {
        "the name does not lead to a file that can be written",
        "no temporary file can be created beside it",
        "writing the file failed",
        "the file cannot be flushed to the disk",
        "the file cannot be replaced",
        "the folder cannot be flushed to the disk",
    };
    static_assert(std::size(kSteps) == static_cast<std::size_t>(Step::SyncFolder) + 1);
    return std::string(kSteps[static_cast<int>(step)]) + " (" + std::strerror(number) + ")";
}

FileWriteResult ReplaceFile(const std::string& fileSystemPath, const FileContentWriter& write) {
    Target target;
    if (FileWriteResult refused = Resolve(fileSystemPath, target); !refused)
        return refused;
    return ReplaceThroughTemporary(target, write);
}

FileWriteResult ReplaceFile(const std::string& fileSystemPath, std::string_view content) {
    return ReplaceFile(fileSystemPath, ContentWriter(content));
}

FileWriteResult ReplaceFileContent(const std::string& path, std::string_view content) {
    return ReplaceFile(ToFileSystemPath(path), content);
}

FileWriteResult RewriteFileContent(const std::string& path, std::string_view content) {
    Target target;
    if (FileWriteResult refused = Resolve(ToFileSystemPath(path), target); !refused)
        return refused;
    if (target.exists && !MayWriteEntry(target.path, target.status, 0))
        return Failure(Step::Target, EACCES);
    const std::string folder = FolderOf(target.path);
    struct stat folderStatus;
    const bool folderWritable =
        stat(folder.c_str(), &folderStatus) == 0 && MayWriteEntry(folder, folderStatus, X_OK);
    if (!folderWritable)
        return target.exists ? WriteInPlace(target.path, content) : Failure(Step::Create, EACCES);
    return ReplaceThroughTemporary(target, ContentWriter(content));
}

} // namespace platform
