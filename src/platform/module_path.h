#pragma once
// The running program's own path and the identity of its user and host.
//
// All results are code-page texts (see fs_path.h).

#include <string>

namespace platform {

// The full path of the running executable as it was when first asked (/proc/self/exe), or the path set for
// testing. It stays that path when a new file takes the running file's name later (an update's install).
std::string GetModuleFilePath();

// True when the file at GetModuleFilePath is no longer the file this process runs: another took its name
// (an update's install). False while a path is set for testing.
bool ModuleFileReplaced();

// Makes GetModuleFilePath return `path` (a code-page path) so that tests run against a temporary program
// folder; an empty path restores the real one.
void SetModulePathForTesting(const std::string& path);

// The login name of the user running the program; empty when the system cannot give one.
std::string GetLoginUserName();

// The host name as the system gives it; empty when the system cannot give one.
std::string GetHostName();

} // namespace platform
