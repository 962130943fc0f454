#pragma once
// The Open and Save file dialogs: the desktop's own dialog where the desktop offers one (Qt asks the
// platform theme), Qt's dialog otherwise; either speaks the language of Qt's loaded translation.

#include <QStringList>

#include <string>

class QWidget;

namespace platform {

// "description|patterns|...||" (system code page, patterns separated by ";") as Qt name filters. A
// description that already ends in its patterns in parentheses loses them: the dialog shows them itself.
QStringList ToQtNameFilters(const std::string& filterText);

struct FileDialogRequest {
    bool save = false;
    QStringList nameFilters;  // the first one is preselected
    std::string folder;       // initial folder, in the program's path form
    std::string proposedName; // save only: the file name offered
    bool confirmOverwrite = false;
    QWidget* owner = nullptr;
};

// Runs the dialog modally; the chosen path in the program's path form, or empty when cancelled.
std::string RunFileDialog(const FileDialogRequest& request);

// A save dialog offering the proposed name in the folder, with the filters of a filter text
// ("description|patterns||"); the caller asks about an existing file itself.
std::string RunSaveFileDialog(QWidget* owner, const std::string& proposedName, const std::string& filterText,
                              const std::string& folder);

} // namespace platform
