// The user's persistent settings: a cache in memory over one section of the per-user configuration file
// beside the program. Every write goes to the file at once; a key is read from the file at most once per
// run; reading a key that the file lacks writes the caller's default into the file.
#pragma once

#include <string>

// The key's value after the call. With write, value is stored and written to the file. Without it, a
// key not yet seen in this run is read from the file (trailing white space removed); when that is empty,
// value is written into the file and taken. Keys compare exactly.
std::string ConfigValue(const std::string& key, const std::string& value, bool write);

// Full path of the per-user configuration file: the program path without its ".exe" ending, "_", the
// user name and ".ini". Computed once; the first computation migrates the section of this user and
// computer from the local configuration file (<program>_Local.ini) when the per-user file does not exist.
std::string GetConfigFilePath();

// Name of the one section used: user name "." computer name. Computed once.
std::string GetConfigSection();

// Forgets the cache, the path and the section, as in a new process (tests that change the program folder).
void ResetConfigStoreForTesting();
