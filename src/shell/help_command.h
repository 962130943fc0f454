// The Help File command: the compiled help file beside the program, opened with the program the system
// associates with such files, else in the program's own help viewer.
#pragma once

#include <string>

class QWidget;

// The help file's path: dir + the translation of "help.chm"; empty when dir or the path is 260
// characters or longer.
std::string HelpFilePath(const std::string& programDir);

// True when the desktop names a program for the file's type (xdg-mime); then xdg-open opens it.
bool HasAssociatedProgram(const std::string& fileSystemPath);

// Opens the help file; silent when it is missing or cannot be shown.
void OpenHelpFile(QWidget* owner);

// Shows the help file at path (a code-page path) in the program's own viewer, after making sure that the
// file is the help the program carries (a damaged or altered file is written anew first). The viewer is a
// window of its own, deleted when closed; null when the file cannot be shown.
class CHelpViewer;
CHelpViewer* ShowHelpInViewer(QWidget* owner, const std::string& path);

// The help file the program carries (compiled into it) for the language mode, as bytes: the guide in
// Traditional Chinese in mode 2, in Simplified Chinese otherwise.
std::string CarriedHelpFile();
