// Takes the place of the C library's fsync for this test program: the libraries it links call this one,
// which notes the file and calls the next fsync (the C library's, or a sanitizer's that wraps it).
#include "synced_files.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>
#include <set>
#include <utility>

namespace {

std::mutex mutex;
std::set<std::pair<dev_t, ino_t>> synced;

} // namespace

namespace synced_files {

void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    synced.clear();
}

bool WasSynced(const char* path) {
    struct stat status;
    if (lstat(path, &status) != 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    return synced.count({status.st_dev, status.st_ino}) > 0;
}

} // namespace synced_files

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat status;
    if (fstat(fd, &status) == 0) {
        std::lock_guard<std::mutex> lock(mutex);
        synced.insert({status.st_dev, status.st_ino});
    }
    return next(fd);
}
