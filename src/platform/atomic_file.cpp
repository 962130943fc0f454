#include "platform/atomic_file.h"

#include "platform/file_mode.h"
#include "platform/fs_path.h"
#include "platform/new_name.h"
#include "platform/write_access.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using Step = FileWriteError::Step;

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

FileWriteResult Failure(Step step, int number) {
    return FileWriteResult{FileWriteError{step, number}};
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

// The temporary file of a write: an unnamed file in the target's folder where the file system makes one
// (O_TMPFILE), so that a process killed while writing leaves nothing behind, else a hidden file named
// "." + target name + kTemporaryInfix + six characters. Either holds an exclusive lock while it lives;
// the lock ends with the process, so a named one whose lock can be taken was left by a write that never
// finished, and the next write to the same target removes it.
constexpr char kTemporaryInfix[] = ".saving-";
constexpr std::size_t kTemporarySuffix = 6;

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of a temporary's name: "." + the target's name, cut where the whole name would pass the
// 255 bytes a name may have, + kTemporaryInfix.
std::string TemporaryStem(const std::string& target) {
    constexpr std::size_t kNameRoom = 255 - 1 - (sizeof kTemporaryInfix - 1) - kTemporarySuffix;
    return "." + NameOf(target).substr(0, kNameRoom) + kTemporaryInfix;
}

bool HasTemporaryForm(std::string_view name, const std::string& stem) {
    return name.size() == stem.size() + kTemporarySuffix && name.starts_with(stem);
}

std::string TemporaryPrefix(const std::string& target) {
    const std::string folder = FolderOf(target);
    return (folder == "/" ? "" : folder) + "/" + TemporaryStem(target);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files that earlier writes to `target` left behind: those whose lock is free.
void RemoveLeftoverTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string stem = TemporaryStem(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir))
        if (HasTemporaryForm(entry->d_name, stem))
            leftovers.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : leftovers) {
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            lstat(path.c_str(), &named) == 0 && SameFile(opened, named))
            unlink(path.c_str());
        close(fd);
    }
}

// Six characters for a temporary name.
std::string RandomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kTemporarySuffix];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(std::rand());
    std::string suffix;
    for (const unsigned char b : bytes)
        suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

class TemporaryFile {
public:
    // 0, or the errno of the failure to make the file.
    int Create(const std::string& target) {
        RemoveLeftoverTemporaries(target);
        fd_ = open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            return flock(fd_, LOCK_EX) == 0 ? 0 : errno;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
        // No unnamed files here: a named one, whose name must still be its own once the lock is held (a
        // clean-up of another write may have taken it for a leftover in between).
        for (;;) {
            path_ = TemporaryPrefix(target) + std::string(kTemporarySuffix, 'X');
            fd_ = mkostemp(path_.data(), O_CLOEXEC);
            if (fd_ < 0)
                return errno;
            struct stat opened, named;
            if (flock(fd_, LOCK_EX) != 0)
                return errno;
            if (fstat(fd_, &opened) == 0 && lstat(path_.c_str(), &named) == 0 && SameFile(opened, named))
                return 0;
            close(fd_);
            fd_ = -1;
            path_.clear();
        }
    }
    ~TemporaryFile() {
        if (!placed_ && !path_.empty())
            unlink(path_.c_str());
        if (fd_ >= 0)
            close(fd_); // ends the lock after the name is settled
    }
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return fd_; }

    // Gives the complete file the target's name, replacing a file there in one step; 0 or the errno.
    int Replace(const std::string& target) {
        if (path_.empty()) {
            // An unnamed file gets the name at once where none stands, else a temporary name first.
            const int linked = LinkTo(target);
            if (linked != EEXIST) {
                placed_ = linked == 0;
                return linked;
            }
            if (const int error = LinkToTemporaryName(target))
                return error;
        }
        if (std::rename(path_.c_str(), target.c_str()) != 0)
            return errno;
        placed_ = true;
        return 0;
    }

    // Gives the complete file the target's name only when nothing stands there (EEXIST otherwise).
    int PlaceNew(const std::string& target) {
        if (path_.empty()) {
            const int error = LinkTo(target);
            placed_ = error == 0;
            return error;
        }
        const int error = RenameWithoutReplacing(path_, target);
        placed_ = error == 0;
        return error;
    }

private:
    // Links the unnamed file under `name`; fails with EEXIST when something stands there.
    int LinkTo(const std::string& name) const {
        if (linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return errno;
        // Without the privilege that AT_EMPTY_PATH needs the file is reached through /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
    int LinkToTemporaryName(const std::string& target) {
        for (;;) {
            std::string name = TemporaryPrefix(target) + RandomSuffix();
            const int error = LinkTo(name);
            if (error == 0) {
                path_ = std::move(name);
                return 0;
            }
            if (error != EEXIST)
                return error;
        }
    }

    std::string path_; // empty while the file has no name
    int fd_ = -1;
    bool placed_ = false;
};

// Whether the finished file replaces what stands at the target or is placed only where nothing does.
enum class Placement { Replace, New };

// Gives the open file the owner and group as far as this process may: the superuser sets both, an owner
// keeps its own user and may set a group it belongs to. What cannot be set stays the process's own, as for
// any new file; the write goes on. Runs before the mode is set, since a change of owner clears the
// set-user-ID and set-group-ID bits.
void KeepOwner(int fd, const FileOwner& owner) {
    if (fchown(fd, owner.user, owner.group) != 0)
        (void)fchown(fd, static_cast<uid_t>(-1), owner.group);
}

FileWriteResult WriteThroughTemporary(const Target& target, const FileContentWriter& write,
                                      Placement placement, mode_t mode,
                                      const std::optional<FileOwner>& owner) {
    TemporaryFile temp;
    if (const int error = temp.Create(target.path))
        return Failure(Step::Create, error);
    if (owner)
        KeepOwner(temp.Descriptor(), *owner);
    if (const int error = SetNewFileMode(temp.Descriptor(), mode))
        return Failure(Step::Create, error);
    if (const int error = write(temp.Descriptor()))
        return Failure(Step::Write, error);
    if (fsync(temp.Descriptor()) != 0)
        return Failure(Step::Sync, errno);
    // The flushed file is complete: a close can report nothing more that concerns it. It stays open, and
    // locked, until it has its name.
    const int placed =
        placement == Placement::Replace ? temp.Replace(target.path) : temp.PlaceNew(target.path);
    if (placed != 0)
        return Failure(Step::Replace, placed);
    if (const int error = SyncFolderEntries(FolderOf(target.path)))
        return Failure(Step::SyncFolder, error);
    return {};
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

// The mode a write gives: an existing file's own, else what the process's mask allows a new file.
mode_t ModeFor(const Target& target) {
    return target.exists ? target.status.st_mode & 07777 : 0666 & ~CurrentUmask();
}

// The owner a write keeps: an existing file's; a new file gets the process's.
std::optional<FileOwner> OwnerFor(const Target& target) {
    if (!target.exists)
        return std::nullopt;
    return FileOwner{target.status.st_uid, target.status.st_gid};
}

FileContentWriter ContentWriter(std::string_view content) {
    return [content](int fd) { return WriteAll(fd, content); };
}

} // namespace

bool IsTemporaryNameOf(std::string_view name, const std::string& target) {
    return HasTemporaryForm(name, TemporaryStem(target));
}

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

int SyncFolderEntries(const std::string& fileSystemFolder) {
    const int fd = open(fileSystemFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error == EINVAL ? 0 : error;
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

FileWriteResult ReplaceFile(const std::string& fileSystemPath, const FileContentWriter& write) {
    Target target;
    if (FileWriteResult refused = Resolve(fileSystemPath, target); !refused)
        return refused;
    return WriteThroughTemporary(target, write, Placement::Replace, ModeFor(target), OwnerFor(target));
}

FileWriteResult CreateNewFile(const std::string& fileSystemPath, const FileContentWriter& write,
                              unsigned mode, std::optional<FileOwner> owner) {
    Target target;
    target.path = fileSystemPath;
    return WriteThroughTemporary(target, write, Placement::New, static_cast<mode_t>(mode & 07777), owner);
}

FileWriteResult ResolveWriteTarget(const std::string& path, WriteTarget& target) {
    Target resolved;
    FileWriteResult result = Resolve(ToFileSystemPath(path), resolved);
    if (result) {
        target.path = FromFileSystemPath(resolved.path);
        target.exists = resolved.exists;
    }
    return result;
}

FileWriteResult ReplaceFile(const std::string& fileSystemPath, std::string_view content) {
    return ReplaceFile(fileSystemPath, ContentWriter(content));
}

void RemoveLeftoverTemporaryFiles(const std::string& path) {
    RemoveLeftoverTemporaries(ToFileSystemPath(path));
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
    return WriteThroughTemporary(target, ContentWriter(content), Placement::Replace, ModeFor(target),
                                 OwnerFor(target));
}

} // namespace platform
