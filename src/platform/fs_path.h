#pragma once
// Paths at the file-system boundary.
//
// The program's paths are texts in the system code page; the file system names files in UTF-8. Every
// platform file function (files.h, private_profile.h, process.h, module_path.h) takes and returns
// code-page paths and converts here, where the path meets the system. Code that opens files by other
// means (a library, a Qt dialog) converts with these two functions as well (platform/ui/qt_text.h has the
// QString forms). The conversion is lossless for every UTF-8 name: characters that the code page cannot
// hold travel in the code page's path form (codepage.h), and message boxes show them as "?".

#include <string>
#include <string_view>

namespace platform {

// Code-page path -> UTF-8 path for the system calls. Pure ASCII paths pass unchanged.
std::string ToFileSystemPath(std::string_view codePagePath);
// UTF-8 path from the system -> code-page path. Pure ASCII paths pass unchanged.
std::string FromFileSystemPath(std::string_view fileSystemPath);

} // namespace platform
