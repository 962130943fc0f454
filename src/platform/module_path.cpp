#include "platform/module_path.h"

#include "platform/fs_path.h"

#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& OverridePath() {
    static std::string path;
    return path;
}

// The path the program was started as. The kernel's link to the running file names that file while it
// stands under its name; once a new file takes the name (an update installs over the running program), the
// link reads "<path> (deleted)". The ending is taken off only where the path no longer names the running
// file, so a file really named so keeps its name.
std::string StartedPath() {
    std::vector<char> buffer(PATH_MAX);
    ssize_t n = 0;
    for (;;) {
        n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        if (static_cast<std::size_t>(n) < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    static constexpr std::string_view kDeleted = " (deleted)";
    struct stat named {};
    struct stat running {};
    const bool stillNamed = stat(path.c_str(), &named) == 0 && stat("/proc/self/exe", &running) == 0 &&
                            named.st_dev == running.st_dev && named.st_ino == running.st_ino;
    if (!stillNamed && path.ends_with(kDeleted))
        path.resize(path.size() - kDeleted.size());
    return FromFileSystemPath(path);
}

} // namespace

std::string GetModuleFilePath() {
    {
        std::lock_guard lock(OverrideMutex());
        if (!OverridePath().empty())
            return OverridePath();
    }
    // Read once, on the first call (the program makes it first thing), so that the path stays the one the
    // program was started as whatever happens to the file later.
    static const std::string started = StartedPath();
    return started;
}

bool ModuleFileReplaced() {
    {
        std::lock_guard lock(OverrideMutex());
        if (!OverridePath().empty())
            return false;
    }
    struct stat named {};
    struct stat running {};
    return stat(ToFileSystemPath(GetModuleFilePath()).c_str(), &named) == 0 &&
           stat("/proc/self/exe", &running) == 0 &&
           (named.st_dev != running.st_dev || named.st_ino != running.st_ino);
}

void SetModulePathForTesting(const std::string& path) {
    std::lock_guard lock(OverrideMutex());
    OverridePath() = path;
}

std::string GetLoginUserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_name && *result->pw_name)
        return FromFileSystemPath(result->pw_name);
    for (const char* name : {"USER", "LOGNAME"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return FromFileSystemPath(value);
    }
    return std::string();
}

std::string GetHostName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return std::string();
    return FromFileSystemPath(buffer);
}

} // namespace platform
