// Ini file values and the key names of an ini section.
#pragma once

#include "foundation/text_list.h"

#include <string>

// The value of key in section of file with trailing white space removed (values up to 32,767 bytes).
// When that is empty (file, section or key missing, or a blank value), default is written into the file
// under section and key and returned.
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue);

// The value as the file holds it (up to 1,023 bytes, nothing trimmed); empty when the key is missing.
// Writes nothing.
std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key);

// Writes key=value into section of file (file, section and key created when missing). Non-zero on success,
// 0 on failure.
int WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);

// Empties keys and fills it with the key names of the section in file order; returns their number. The
// section and its lines are read as the ini functions above read them (platform::
// GetPrivateProfileSectionKeys), so every key listed is one whose value they read: lines end in LF or CR
// LF, a header may have blanks around it or in its brackets, a comment line starts with ";" after any
// blanks, and the section ends at the next header line. A key is the text before its line's first "=",
// blanks around it trimmed as the value lookup trims them; lines without "=" or with a blank key give none.
int GetIniSectionKeys(const std::string& file, const std::string& section, CTextList& keys);
