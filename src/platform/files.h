#pragma once
// Files and folders addressed by code-page paths.
//
// Every path here is a text in the system code page; it is converted to UTF-8 when it reaches the file
// system (fs_path.h), and names read from the file system are converted back. Separators are "/".

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file)
            std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// fopen with a byte mode ("rb", "wb", "ab+", ...); null, with errno, when the file cannot be opened or
// is a folder (EISDIR). A mode that only reads ("rb") opens a regular file only and never waits on the
// open (file_read_open.h): a FIFO, socket or device gives null with ENXIO at once.
FileHandle OpenFile(const std::string& path, const char* mode);

// True when at least one entry (file or folder) answers the path. "*" and "?" in the last component are
// wildcards ("?" stands for one character, "*.*" for every name); "." and ".." are never counted. Names
// are matched with their letter case, as the file system keeps them.
bool FindFirstFileExists(const std::string& path);

// True when a file, folder or symbolic link stands at the path. The path is a name, never a pattern: "*"
// and "?" in it are characters of the name.
bool PathExists(const std::string& path);

struct FolderEntry {
    std::string name;      // code page
    bool isFolder = false; // a folder, or a symbolic link to one
    bool isLink = false;   // a symbolic link
};

// The entries of a folder without "." and "..", sorted by name bytes. False when the folder cannot be
// read (entries unchanged).
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// Creates one folder; true when it was created.
bool CreateFolder(const std::string& path);
// Creates every missing level of the path; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);

// Renames `from` to `to` only when nothing stands at `to` (no replacing); false otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Renames `from` to `to`, replacing a file at `to` in one step; false otherwise.
bool RenameReplace(const std::string& from, const std::string& to);

// True when both paths name one file (device and inode; no link followed).
bool IsSameFile(const std::string& a, const std::string& b);

// Flushes the folder's entries to the disk, so that a rename, link or removal in it outlasts a power cut.
// False, with errno, when the flush fails; a file system that keeps no such state counts as flushed.
bool FlushFolder(const std::string& folder);

// Copies the bytes and permissions of the regular file `from` (opened as OpenFile reads) to `to` through a
// temporary file beside `to` that is then renamed into place, so a reader (or a running program) of the old
// `to` keeps its old file. The permissions go as far as the file system keeps them (file_mode.h). With
// failIfExists nothing is done when `to` exists. False when anything fails; `to` is then unchanged.
bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists);

// Deletes a file (not a folder); true on success.
bool RemoveFile(const std::string& path);
// Deletes an empty folder; true on success.
bool RemoveFolder(const std::string& path);
// Deletes everything inside a folder, sub-folders with their contents; links are removed, never followed.
// True when the folder is empty afterwards; errorNumber (when given) gets the errno of a failure.
bool RemoveFolderContents(const std::string& folder, int* errorNumber = nullptr);

bool IsFolder(const std::string& path);
// True when a folder, or a regular file, stands at the path itself; false for a symbolic link, even one
// that leads to a folder or a file.
bool IsFolderItself(const std::string& path);
bool IsFileItself(const std::string& path);

// True when files can be created, renamed and deleted in the folder: it is a folder with a write
// permission bit set, and the system grants write and search access (write_access.h; the bits count for
// the superuser too).
bool FolderIsWritable(const std::string& folder);

} // namespace platform
