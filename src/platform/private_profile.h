#pragma once
// "Private profile" ini files over byte texts (code page), with the behaviour programs expect of them:
//
// - a section starts at a line "[name]" (blanks around the name ignored); entries are "key=value" lines;
//   lines starting with ";" are comments;
// - section and key names match without regard to ASCII letter case; blanks around keys and values are
//   trimmed; the first matching section and the first matching key in it count;
// - reading strips one pair of matching quotes (" or ') around the value;
// - writing creates the file, the section (appended at the end) and the key (appended after the last
//   entry of its section), replaces an existing key's line and leaves every other line as it was; new
//   lines end in CR LF; the file is replaced atomically (temporary file + rename), except that a read-only
//   file is not written and a file in a folder that takes no new files is written in place
//   (RewriteFileContent, atomic_file.h).
//
// Paths are code-page paths (fs_path.h).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A line of an ini file's text. Lines end at LF, a CR before it dropped (Linux editors end lines in LF).
struct IniLine {
    std::string_view text;   // without its line end
    std::string_view ending; // "\r\n", "\n" or "" (last line)
};
std::vector<IniLine> SplitIniLines(std::string_view content);

// The value of key in section of file, or `defaultValue` (trailing blanks removed) when the file, section
// or key is missing. The result is cut to at most bufferSize - 1 bytes without splitting a character;
// empty when bufferSize < 1.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, int bufferSize, const std::string& file);

// The keys of section in file, in file order, found as GetPrivateProfileString finds them: the first
// section whose header names the section, up to the next header line; every entry line (no comment, no
// header) whose key is not blank and that holds "=" gives its text before the first "=" with the blanks
// around it trimmed, the key as the lookup reads it. A key that stands twice is listed twice. None when the
// file or the section is missing.
std::vector<std::string> GetPrivateProfileSectionKeys(const std::string& section, const std::string& file);

// Writes key=value into section of file. False when the file cannot be written, or when a name or the value
// cannot be stored in a line (CR or LF anywhere, "=" or leading "[" or ";" in the key, empty key, "]" in
// the section); the file is then left unchanged.
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file);

} // namespace platform
