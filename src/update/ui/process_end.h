// Ending the process at once, as the update and the start-up steps do.
#pragma once

#include <functional>

// Flushes the standard streams and ends the process with the exit code, without unwinding.
void EndProcessNow(int exitCode);

// Tests replace the ending (the replacement returns; the caller then returns as well). An empty function
// restores the real ending.
void SetEndProcessForTesting(std::function<void(int exitCode)> end);
