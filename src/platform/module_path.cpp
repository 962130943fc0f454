#include "platform/module_path.h"

#include "platform/fs_path.h"

#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <pwd.h>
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

} // namespace

std::string GetModuleFilePath() {
    {
        std::lock_guard lock(OverrideMutex());
        if (!OverridePath().empty())
            return OverridePath();
    }
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        if (static_cast<std::size_t>(n) < buffer.size())
            return FromFileSystemPath(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        buffer.resize(buffer.size() * 2);
    }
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
