#pragma once
// An exclusive lock on a folder among processes: a second process that asks for it waits until the first
// releases it or ends.

#include <string>

namespace platform {

class FolderLock {
public:
    // Waits for the lock on the folder (code-page path). A folder that cannot be opened, or a file system
    // that keeps no locks, leaves it unlocked: Locked() says so.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Locked() const { return locked_; }

private:
    int fd_ = -1; // closed on exec, so that a program this process starts does not hold the lock
    bool locked_ = false;
};

} // namespace platform
