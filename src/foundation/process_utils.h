// Starting other programs.
#pragma once

#include <string>
#include <vector>

// Starts the program arguments[0] with the arguments as they stand (no shell, never split at blanks),
// the caller's environment and current folder. With wait, blocks until it has ended (no time-out).
// Returns 0 when the process was started, -1 when it cannot be started.
int RunCommandLine(const std::vector<std::string>& arguments, bool wait);
