#pragma once
// Replacing a file's content all at once: the one way every file the program saves is written.
//
// The content goes to a temporary file beside the target, is flushed to the disk and renamed over the
// target, and the folder is flushed after the rename; readers see the old content or the new one, never
// a part, and a failure leaves the old file (or none) and no temporary file behind. A symbolic link is
// written through: its target gets the content in the target's folder and the link stays a link (a link
// whose target is missing creates it). The permissions of an existing file are kept; a new file gets
// those the process's mask allows. Only a regular file is replaced.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The writer, for a file-system path (as the system names the file: UTF-8 or any other bytes).
FileWriteResult ReplaceFile(const std::string& fileSystemPath, const FileContentWriter& write);
FileWriteResult ReplaceFile(const std::string& fileSystemPath, std::string_view content);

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
