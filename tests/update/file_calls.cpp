// Takes the place of the C library's functions for this test program: the libraries it links call these,
// which show the call to the watcher (when one is set) and then call the next definition (the C library's,
// or a sanitizer's that wraps it). Nothing is allocated on the way unless a watcher is set.
#include "file_calls.h"

#include "synced_files.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A plain pointer, set before any call reaches it: calls made while the program starts or ends find it too.
file_calls::Watcher* watcher = nullptr;

// 0, or the errno with which every fchmod fails.
std::atomic<int> modeChangeError{0};

// The file whose opens for reading fail, and the errno they fail with; none while null.
const std::string* unreadablePath = nullptr;
int unreadableError = 0;

// 0, or the errno with which the watcher fails the call.
int Watched(const char* name, const char* path, const char* path2 = nullptr) {
    return watcher ? (*watcher)(file_calls::Call{name, path, path2}) : 0;
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool Writes(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

bool TakesMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// An open that writes or creates is watched: 0, or the errno with which the watcher fails it. An open for
// reading fails only where its file was made unreadable.
int WatchedOpen(const char* name, const char* path, int flags) {
    if (Writes(flags))
        return Watched(name, path);
    return unreadablePath && path && *unreadablePath == path ? unreadableError : 0;
}

// The failed call's result: -1 with errno.
int Failed(int error) {
    errno = error;
    return -1;
}

} // namespace

namespace file_calls {

void Watch(Watcher next) {
    delete watcher;
    watcher = next ? new Watcher(std::move(next)) : nullptr;
}

void FailModeChanges(int error) {
    modeChangeError = error;
}

void FailReadsOf(const std::string& path, int error) {
    delete unreadablePath;
    unreadablePath = path.empty() ? nullptr : new std::string(path);
    unreadableError = error;
}

} // namespace file_calls

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = TakesMode(flags) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if (const int error = WatchedOpen("open", path, flags))
        return Failed(error);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = TakesMode(flags) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if (const int error = WatchedOpen("open64", path, flags))
        return Failed(error);
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = TakesMode(flags) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if (const int error = WatchedOpen("openat", path, flags))
        return Failed(error);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = TakesMode(flags) ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if (const int error = WatchedOpen("openat64", path, flags))
        return Failed(error);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
    return next(folder, path, flags, mode);
}

int rename(const char* from, const char* to) noexcept {
    if (const int error = Watched("rename", from, to))
        return Failed(error);
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    if (const int error = Watched("renameat", from, to))
        return Failed(error);
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    if (const int error = Watched("renameat2", from, to))
        return Failed(error);
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to) noexcept {
    if (const int error = Watched("link", from, to))
        return Failed(error);
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    if (const int error = Watched("linkat", from, to))
        return Failed(error);
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path) noexcept {
    if (const int error = Watched("unlink", path))
        return Failed(error);
    static const auto next = Next<int (*)(const char*)>("unlink");
    return next(path);
}

int unlinkat(int folder, const char* path, int flags) noexcept {
    if (const int error = Watched("unlinkat", path))
        return Failed(error);
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return next(folder, path, flags);
}

int rmdir(const char* path) noexcept {
    if (const int error = Watched("rmdir", path))
        return Failed(error);
    static const auto next = Next<int (*)(const char*)>("rmdir");
    return next(path);
}

int fchmod(int fd, mode_t mode) noexcept {
    if (const int error = modeChangeError.load())
        return Failed(error);
    static const auto next = Next<int (*)(int, mode_t)>("fchmod");
    return next(fd, mode);
}

int fsync(int fd) {
    if (const int error = Watched("fsync", nullptr))
        return Failed(error);
    synced_files::Note(fd);
    static const auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}

} // extern "C"
