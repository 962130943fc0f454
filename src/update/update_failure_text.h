#pragma once
// The message of an update that failed on one file: what failed, the file, why (as the system said), and
// that the user may update by hand.

#include <string>

#include "platform/atomic_file.h"

// The text of messageKey, the path and the cause of error, each on a line of its own, and the advice to
// update by hand.
std::string UpdateFileFailureText(const char* messageKey, const std::string& path,
                                  const platform::FileWriteError& error);
