#pragma once
// Replacing a file's content all at once: the one way every file the program saves is written.
//
// The content goes to a temporary file in the target's folder, is flushed to the disk and renamed over
// the target, and the folder is flushed after the rename; at every moment the target holds the old
// content or the new one, never a part, and a failure leaves the old file (or none) and no temporary
// file behind. A symbolic link is written through: its target gets the content in the target's folder
// and the link stays a link (a link whose target is missing creates it where it points, when that folder
// exists; links that lead in a circle fail with ELOOP). The permissions of an existing file are kept; a
// new file gets those the process's mask allows. On a file system that cannot change modes (SetNewFileMode,
// file_mode.h) the file keeps the mode the system gives it, and the write goes on. The owner and group of an
// existing file are kept as far as the process may set them (the superuser both; an owner a group it belongs
// to); what it may not set becomes the process's own, as for a new file, and the write goes on. Other
// hard-linked names of a replaced file keep its old content: the new content is a new file. Only a regular
// file is replaced.
//
// A process that dies while writing (killed, a crash, SIGXFSZ, a power cut) leaves no partial file the
// user sees: where the file system makes unnamed files (O_TMPFILE: ext4, xfs, btrfs, tmpfs, ...) the
// content has no name until it is complete, so nothing is left at all. Elsewhere (FAT, some network
// file systems) the temporary file is hidden, "." + target name + ".saving-" + six characters, and the
// next write to the same target removes such a file unless a live writer still holds its lock; the same
// holds for the brief moment in which a complete unnamed file has its temporary name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Why a file was not written: the step that failed and the system's error number.
struct FileWriteError {
    enum class Step {
        Target,     // the name does not lead to a regular file that may be written
        Create,     // no temporary file can be made beside the target
        Write,      // writing the content failed
        Sync,       // the content could not be flushed to the disk
        Replace,    // the temporary file could not take the target's name
        SyncFolder, // the renamed entry could not be flushed to the disk
    };
    Step step = Step::Write;
    int number = 0; // errno
    // The step and the system's text for the number, in English, for engine messages and logs.
    std::string Describe() const;
};

// The outcome of a write: true when the file holds the new content, else the error says why.
struct FileWriteResult {
    std::optional<FileWriteError> error;
    explicit operator bool() const { return !error; }
};

// Writes the whole content to the open temporary file; returns 0, or the errno of a failure. It may
// also throw: the temporary file is then removed and the exception passes on.
using FileContentWriter = std::function<int(int fd)>;

// Flushes a folder's entries (file-system path), so that a rename, link or removal in it outlasts a power
// cut; 0, or the errno of the failure. A folder that cannot be opened for reading, or a file system that
// keeps no such state (EINVAL), counts as flushed.
int SyncFolderEntries(const std::string& fileSystemFolder);

// Writes all of content to fd, again after an interrupted write; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view content);

// The writer, for a file-system path (as the system names the file: UTF-8 or any other bytes).
FileWriteResult ReplaceFile(const std::string& fileSystemPath, const FileContentWriter& write);
FileWriteResult ReplaceFile(const std::string& fileSystemPath, std::string_view content);

// The owner and group of a file.
struct FileOwner {
    uid_t user = 0;
    gid_t group = 0;
};

// Writes a new file at the path (file-system path, no link followed) with the permission bits `mode` (as
// far as the file system can set them) and, as far as the process may set them, the owner and group `owner`
// (else the process's own), through a temporary file as above; it takes the name only while nothing stands
// there, else the result is EEXIST at the Replace step and the existing entry is untouched.
FileWriteResult CreateNewFile(const std::string& fileSystemPath, const FileContentWriter& write,
                              unsigned mode, std::optional<FileOwner> owner = std::nullopt);

// True when `name`, a name in a folder, is one that a write to the file `target` (a path, or its name)
// gives its temporary file for a while: what a write killed in that moment leaves beside the file.
bool IsTemporaryNameOf(std::string_view name, const std::string& target);

// Removes the temporary files that writes to the file `path` (code page) killed in the middle left beside
// it, those of no live writer.
void RemoveLeftoverTemporaryFiles(const std::string& path);

// Where a write to a code-page path lands: the path with every symbolic link of its last part followed
// (code page), and whether a file stands there. Fails as the writer would for the name itself: ELOOP for
// links in a circle, EISDIR for a folder, EINVAL for anything else that is not a regular file.
struct WriteTarget {
    std::string path;
    bool exists = false;
};
FileWriteResult ResolveWriteTarget(const std::string& path, WriteTarget& target);

// The same for a code-page path (fs_path.h converts it without loss).
FileWriteResult ReplaceFileContent(const std::string& path, std::string_view content);

// Rewrites a file as a program that opens it for writing would, keeping the replacement atomic wherever
// the folder allows it (code-page path):
// - an existing file that is read-only is not written. Read-only means that no write permission bit is
//   set, or that the system refuses this process write access; the bits count for the superuser too,
//   whom the system itself would let write;
// - when no file can be created in the folder (the same two tests on the folder), an existing file is
//   overwritten in place and a missing one is not created;
// - otherwise as ReplaceFileContent.
FileWriteResult RewriteFileContent(const std::string& path, std::string_view content);

} // namespace platform
