#include "platform/atomic_file.h"

#include "platform/fs_path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t n = write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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

// Writes content to a temporary file beside target (a resolved file-system path) and renames it over
// target; `existing` is target's status when it exists.
bool ReplaceThroughTemporary(const std::string& target, const struct stat* existing, std::string_view content) {
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    const mode_t mode = existing ? existing->st_mode & 07777 : 0666 & ~CurrentUmask();
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

// Overwrites the file itself: its bytes, then its length.
bool WriteInPlace(const std::string& target, std::string_view content) {
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, content) && ftruncate(fd, static_cast<off_t>(content.size())) == 0 && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

// Whether this process may write to the entry: the system's answer, and a write permission bit set for
// someone. The bits are read explicitly because the system lets the superuser write to anything.
bool MayWrite(const std::string& path, const struct stat& st, int extra) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(path.c_str(), W_OK | extra) == 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file-system path of `path` with symbolic links resolved when it exists; st receives its status.
std::string Resolve(const std::string& path, struct stat& st, bool& exists) {
    std::string target = ToFileSystemPath(path);
    exists = !target.empty() && stat(target.c_str(), &st) == 0;
    if (exists) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    return target;
}

} // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content) {
    struct stat st;
    bool exists = false;
    const std::string target = Resolve(path, st, exists);
    if (target.empty() || (exists && !S_ISREG(st.st_mode)))
        return false;
    return ReplaceThroughTemporary(target, exists ? &st : nullptr, content);
}

bool RewriteFileContent(const std::string& path, std::string_view content) {
    struct stat st;
    bool exists = false;
    const std::string target = Resolve(path, st, exists);
    if (target.empty() || (exists && !S_ISREG(st.st_mode)))
        return false;
    if (exists && !MayWrite(target, st, 0))
        return false;
    const std::string folder = FolderOf(target);
    struct stat folderStatus;
    const bool folderWritable =
        stat(folder.c_str(), &folderStatus) == 0 && MayWrite(folder, folderStatus, X_OK);
    if (!folderWritable)
        return exists && WriteInPlace(target, content);
    return ReplaceThroughTemporary(target, exists ? &st : nullptr, content);
}

} // namespace platform
