// Unpacking an update archive into the update folder, with every entry checked before anything is written.
#pragma once

#include <string>

enum class UnpackResult {
    Ok,
    CannotOpen,    // not a readable ZIP archive (missing, truncated, damaged directory)
    BadEntryName,  // an entry with a folder part, "..", an absolute or overlong name, the name of the
                   // archive or of the install's record, or one stored as a link or other special file
    DuplicateName, // two entries of one name (which of them would be installed?)
    TooLarge,      // the entries would unpack to more than the limit
    ReadError,     // an entry's data cannot be read or fails its CRC-32 test
    WriteError,    // an extracted file cannot be written or put in place (a full disk, ...)
};

struct UnpackReport {
    UnpackResult result = UnpackResult::Ok;
    std::string entry;   // the entry that failed
    int errorNumber = 0; // with WriteError: the system's errno
};

// Unpacks every entry of archivePath into folder (which ends in "/"); an archive with two entries of one
// name is refused before anything is written. Each file is written to a temporary name beside its target
// and renamed over it once complete, so a failure leaves an older file of that name as it was.
// Modification times come from the entries; the file named programName gets mode 0755, every other file
// 0644, whatever the archive stores, where the file system can set modes (platform/file_mode.h).
UnpackReport UnpackUpdateArchive(const std::string& archivePath, const std::string& folder,
                                 const std::string& programName);
