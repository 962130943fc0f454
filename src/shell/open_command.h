// The parts of the Open command that decide without a window: the file dialog's filters, where the
// chosen folder is remembered, and which reader takes a file by its ending.
#pragma once

#include <string>
#include <vector>

// The translated filter entries ("description|patterns||") for the spreadsheet programs found.
std::vector<std::string> OpenFilterEntries(bool excelInstalled, bool etInstalled);
// Index of the entry the last used load type puts first.
int FirstOpenFilter(int entryCount, const std::string& lastLoadType);
// The chosen entry first, then the others in list order, each without its last character, then "|".
std::string BuildOpenFilterText(const std::vector<std::string>& entries, int first);

// The folder to remember for a chosen path: the text before its last "/", when that lies after the first
// character; empty otherwise.
std::string FolderToRemember(const std::string& path);

enum class ListReaderKind { Excel, Et, Text, Unsupported };
struct OpenDispatch {
    ListReaderKind reader;
    std::string loadType; // value of "LastLoadType"; empty for an unsupported ending
};
// The reader of a file by its ending (compared in lower case).
OpenDispatch DispatchByEnding(const std::string& path, bool excelInstalled);
