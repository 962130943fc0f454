#include "platform/file_backup.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_copy.h"
#include "platform/fs_path.h"

namespace platform {
namespace {

FileWriteResult Failure(FileWriteError::Step step, int number) {
    return FileWriteResult{FileWriteError{step, number}};
}

// A file system that keeps a file under one name only (FAT, some network shares), or a file with as
// many names as it may have.
bool LinksUnavailable(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS || error == EXDEV;
}

} // namespace

FileWriteResult FileBackup::Make(const std::string& file, const std::string& backup) {
    file_ = ToFileSystemPath(file);
    backup_ = ToFileSystemPath(backup);
    struct stat status;
    if (lstat(file_.c_str(), &status) != 0)
        return Failure(FileWriteError::Step::Target, errno);
    device_ = status.st_dev;
    inode_ = status.st_ino;
    if (link(file_.c_str(), backup_.c_str()) == 0) {
        made_ = true;
        return {};
    }
    const int error = errno;
    if (error == EEXIST) {
        struct stat standing;
        if (lstat(backup_.c_str(), &standing) == 0 && standing.st_dev == device_ &&
            standing.st_ino == inode_) {
            made_ = true;
            return {};
        }
        return Failure(FileWriteError::Step::Replace, EEXIST);
    }
    if (!LinksUnavailable(error))
        return Failure(FileWriteError::Step::Create, error);

    const int from = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return Failure(FileWriteError::Step::Target, errno);
    // The copy may take the file's name back (Restore), so it carries the file's owner as well as its mode.
    FileWriteResult copied = CreateNewFile(
        backup_, [from](int to) { return CopyContent(from, to); }, status.st_mode & 07777,
        FileOwner{status.st_uid, status.st_gid});
    close(from);
    made_ = static_cast<bool>(copied);
    return copied;
}

void FileBackup::Drop() {
    if (made_)
        unlink(backup_.c_str());
    made_ = false;
}

bool FileBackup::Restore() {
    if (!made_)
        return true;
    struct stat status;
    if (lstat(file_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_) {
        Drop();
        return true;
    }
    if (std::rename(backup_.c_str(), file_.c_str()) != 0)
        return false;
    made_ = false;
    return true;
}

} // namespace platform
