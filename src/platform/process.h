#pragma once
// Starting child processes.

#include <string>
#include <vector>

namespace platform {

// Starts arguments[0] (searched in PATH when it holds no "/") with the arguments as they are: no shell, no
// splitting, the caller's environment and current folder, no open files passed on besides standard input,
// output and error. The arguments are code-page texts, converted to UTF-8 for the system. With wait, blocks
// until the process has ended. Returns the process id, or -1 when the process cannot be started. A process
// that is not waited for is reaped in the background when it ends.
int StartProcess(const std::vector<std::string>& arguments, bool wait);

} // namespace platform
