#pragma once
// Code-page texts at the widget boundary.

#include <QString>

#include <string>

namespace platform {

// A system code-page text as a QString; bytes the code page does not know become "?".
QString ToQString(const std::string& text);
// A QString as a system code-page text; characters the code page cannot hold become "?".
std::string FromQString(const QString& text);

// A message text as a QString: the names of files in it show whole (CodePageTextWithPathsToUtf8).
QString MessageTextToQString(const std::string& text);

// A code-page path as a QString for a file dialog, and a path from a file dialog as a code-page path.
// Both are lossless (fs_path.h), unlike the text conversions above.
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

} // namespace platform
