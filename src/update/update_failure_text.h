#pragma once
// The message of an update that failed on one file: what failed, the file, why (as the system said), and
// that the user may update by hand.

#include <string>

#include "platform/atomic_file.h"

// The text of messageKey, the path and the cause of error, each on a line of its own, and the advice to
// update by hand.
std::string UpdateFileFailureText(const char* messageKey, const std::string& path,
                                  const platform::FileWriteError& error);

// The steps of an install on the program folder's files, each told by a text of its own.
enum class InstallStep {
    ReadOldFile, // an installed file could not be read (its status, or its content for a copy of it)
    Rename,      // a file could not take its new or its old content by a rename
    Remove,      // a file of the install (a copy, a second name, a file new to the folder) could not go
    FlushFolder, // the program folder's entries could not be flushed to the disk
};

// The message of an install step that failed on path, with the cause the system gave (errorNumber).
std::string InstallStepFailureText(InstallStep step, const std::string& path, int errorNumber);

// The message of an installed file that could not get its second name or its copy (for a take-back), with
// the cause of the write that failed.
std::string OldFileNotKeptText(const std::string& path, const platform::FileWriteError& error);
