#include "platform/files.h"

#include "platform/atomic_file.h"
#include "platform/file_copy.h"
#include "platform/file_mode.h"
#include "platform/file_read_open.h"
#include "platform/fs_path.h"
#include "platform/new_name.h"
#include "platform/write_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::size_t Utf8CharLength(const std::string& s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(len, s.size() - i);
}

// Wildcard match on UTF-8 names: "*" any run, "?" one character.
bool WildcardMatch(const std::string& pattern, std::size_t p, const std::string& name, std::size_t n) {
    while (p < pattern.size()) {
        char c = pattern[p];
        if (c == '*') {
            while (p < pattern.size() && pattern[p] == '*')
                ++p;
            if (p == pattern.size())
                return true;
            for (std::size_t k = n; k <= name.size(); k += (k < name.size() ? Utf8CharLength(name, k) : 1))
                if (WildcardMatch(pattern, p, name, k))
                    return true;
            return false;
        }
        if (n >= name.size())
            return false;
        if (c == '?') {
            n += Utf8CharLength(name, n);
            ++p;
            continue;
        }
        if (c != name[n])
            return false;
        ++p, ++n;
    }
    return n == name.size();
}

} // namespace

FileHandle OpenFile(const std::string& path, const char* mode) {
    if (mode[0] == 'r' && std::strchr(mode, '+') == nullptr) {
        // A read never waits on a FIFO or device, and reads regular files only.
        const int fd = OpenRegularFileForReading(ToFileSystemPath(path));
        if (fd < 0)
            return nullptr;
        FileHandle file(fdopen(fd, mode));
        if (!file) {
            const int error = errno;
            close(fd);
            errno = error;
        }
        return file;
    }
    FileHandle file(std::fopen(ToFileSystemPath(path).c_str(), mode));
    struct stat st;
    if (file && fstat(fileno(file.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
        file.reset();
        errno = EISDIR;
    }
    return file;
}

bool FindFirstFileExists(const std::string& path) {
    std::string fsPath = ToFileSystemPath(path);
    std::size_t slash = fsPath.rfind('/');
    std::string last = slash == std::string::npos ? fsPath : fsPath.substr(slash + 1);
    struct stat st;
    if (last.find_first_of("*?") == std::string::npos)
        return !fsPath.empty() && lstat(fsPath.c_str(), &st) == 0;
    std::string folder = slash == std::string::npos ? "." : fsPath.substr(0, slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool all = last == "*.*";
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (all || WildcardMatch(last, 0, name, 0)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool PathExists(const std::string& path) {
    const std::string fsPath = ToFileSystemPath(path);
    struct stat st;
    return !fsPath.empty() && lstat(fsPath.c_str(), &st) == 0;
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    const std::string fsFolder = folder.empty() ? std::string(".") : ToFileSystemPath(folder);
    DIR* dir = opendir(fsFolder.c_str());
    if (!dir)
        return false;
    std::vector<FolderEntry> found;
    int fd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry item{std::move(name), entry->d_type == DT_DIR, entry->d_type == DT_LNK};
        struct stat st;
        if (entry->d_type == DT_UNKNOWN && fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            item.isLink = S_ISLNK(st.st_mode);
        if (entry->d_type == DT_UNKNOWN || item.isLink)
            item.isFolder = fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        found.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (FolderEntry& item : found) {
        item.name = FromFileSystemPath(item.name);
        entries.push_back(std::move(item));
    }
    return true;
}

bool CreateFolder(const std::string& path) {
    return mkdir(ToFileSystemPath(path).c_str(), 0777) == 0;
}

bool CreateFolderPath(const std::string& path) {
    std::string fsPath = ToFileSystemPath(path);
    for (std::size_t slash = fsPath.find('/', 1); slash != std::string::npos;
         slash = fsPath.find('/', slash + 1))
        mkdir(fsPath.substr(0, slash).c_str(), 0777);
    if (!fsPath.empty())
        mkdir(fsPath.c_str(), 0777);
    struct stat st;
    return !fsPath.empty() && stat(fsPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RenameReplace(const std::string& from, const std::string& to) {
    return rename(ToFileSystemPath(from).c_str(), ToFileSystemPath(to).c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    return RenameWithoutReplacing(ToFileSystemPath(from), ToFileSystemPath(to)) == 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return lstat(ToFileSystemPath(a).c_str(), &first) == 0 &&
           lstat(ToFileSystemPath(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool FlushFolder(const std::string& folder) {
    if (const int error = SyncFolderEntries(ToFileSystemPath(folder))) {
        errno = error;
        return false;
    }
    return true;
}

bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists) {
    std::string src = ToFileSystemPath(from);
    std::string dst = ToFileSystemPath(to);
    int in = OpenRegularFileForReading(src);
    if (in < 0)
        return false;
    struct stat st;
    if (fstat(in, &st) != 0) {
        close(in);
        return false;
    }
    std::string temp = dst + ".XXXXXX";
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = SetNewFileMode(out, st.st_mode & 07777) == 0 && CopyContent(in, out) == 0;
    close(in);
    ok = close(out) == 0 && ok;
    if (ok && failIfExists)
        ok = RenameWithoutReplacing(temp, dst) == 0;
    else if (ok)
        ok = rename(temp.c_str(), dst.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

bool RemoveFile(const std::string& path) {
    return unlink(ToFileSystemPath(path).c_str()) == 0;
}

bool RemoveFolder(const std::string& path) {
    return rmdir(ToFileSystemPath(path).c_str()) == 0;
}

bool RemoveFolderContents(const std::string& folder, int* errorNumber) {
    std::error_code error;
    std::filesystem::directory_iterator entries(ToFileSystemPath(folder), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
        std::filesystem::remove_all(entries->path(), error);
    if (errorNumber)
        *errorNumber = error.value();
    return !error;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(ToFileSystemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolderItself(const std::string& path) {
    struct stat st;
    return lstat(ToFileSystemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFileItself(const std::string& path) {
    struct stat st;
    return lstat(ToFileSystemPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderIsWritable(const std::string& folder) {
    const std::string fsFolder = folder.empty() ? std::string(".") : ToFileSystemPath(folder);
    struct stat st;
    return stat(fsFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && MayWriteEntry(fsFolder, st, X_OK);
}

} // namespace platform
