#include "platform/ui/qt_file_dialog.h"

#include <QFileDialog>

#include "platform/ui/qt_text.h"

namespace platform {

QStringList ToQtNameFilters(const std::string& filterText) {
    QStringList filters;
    const QStringList parts = ToQString(filterText).split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            break;
        const int open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && description.endsWith(QLatin1Char(')')) &&
            description.mid(open).contains(QLatin1Char('*')))
            description = description.left(open).trimmed();
        QString list = patterns;
        list.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QStringLiteral(" (") + list + QLatin1Char(')');
    }
    return filters;
}

std::string RunFileDialog(const FileDialogRequest& request) {
    // Constructed rather than called through the static helpers so that owner, filters and options apply
    // alike to the desktop's dialog and to Qt's.
    QFileDialog dialog(request.owner);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (!request.folder.empty())
        dialog.setDirectory(PathToQString(request.folder));
    if (request.save && !request.proposedName.empty())
        dialog.selectFile(PathToQString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return PathFromQString(dialog.selectedFiles().first());
}

std::string RunSaveFileDialog(QWidget* owner, const std::string& proposedName, const std::string& filterText,
                              const std::string& folder) {
    FileDialogRequest request;
    request.save = true;
    request.nameFilters = ToQtNameFilters(filterText);
    request.folder = folder;
    request.proposedName = proposedName;
    request.owner = owner;
    request.confirmOverwrite = false;
    return RunFileDialog(request);
}

} // namespace platform
