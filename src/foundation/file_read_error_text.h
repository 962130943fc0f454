// The text shown to the user for why a file could not be opened for reading: the causes the writers tell
// (file_write_error_text.h), in the system code page of the language mode.
#pragma once

#include <string>

// The cause for the system's error number of a failed open: no permission (EACCES, EPERM), a folder
// (EISDIR), not a regular file (ENXIO, ENODEV: a FIFO, socket or device), links in a circle, and so on.
// A missing file (ENOENT) has no cause text of its own here: each reader says that in its own words.
std::string FileReadErrorText(int number);
