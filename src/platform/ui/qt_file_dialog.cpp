#include "platform/ui/qt_file_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QSplitter>

#include <algorithm>

#include "platform/ui/dialog_window.h"
#include "platform/ui/file_dialog_columns.h"
#include "platform/ui/locale_formats.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_on_screen.h"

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

namespace {

// A file's size in the display language. Qt 6.4's locale data gives Traditional Chinese the English word
// for a count of bytes ("512 byte"): a word that the loaded translation has for it takes its place.
QString SizeText(qint64 bytes) {
    const QLocale locale;
    if (bytes < 1024) {
        static constexpr char kBytes[] = "%1 bytes";
        const QString text = QCoreApplication::translate("FileDialogColumns", kBytes);
        if (text != QLatin1String(kBytes))
            return text.arg(locale.toString(bytes));
    }
    return locale.formattedDataSize(bytes);
}

// Qt's own file dialog writes sizes and dates in the system's locale; in the display language's (Qt's
// default locale) they read like the dialog's other texts, also when that language comes from the
// program's language setting over a system locale of another language.
class DisplayLocaleColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files != nullptr && role == Qt::DisplayRole) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kSizeColumn && !files->isDir(source))
                return SizeText(files->size(source));
            if (index.column() == kDateColumn) {
                const QLocale locale;
                return locale.toString(files->lastModified(source),
                                       WholeDateTimeFormat(locale.dateTimeFormat(QLocale::ShortFormat)));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// Qt's own file dialog keeps the side bar as wide as the last file dialog of any program left it (a width
// that fitted that dialog's language) or as its first entry needs. When the dialog shows, the side bar
// widens to its widest entry; the user may narrow it again, and one the user has closed stays closed.
class SideBarFit : public QObject {
public:
    explicit SideBarFit(QFileDialog& dialog) : QObject(&dialog), m_dialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_dialog || event->type() != QEvent::Show)
            return false;
        m_dialog.removeEventFilter(this);
        auto* sideBar = m_dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        auto* splitter = m_dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        if (sideBar == nullptr || splitter == nullptr || splitter->count() < 2)
            return false;
        QList<int> sizes = splitter->sizes();
        const int needed = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth();
        if (sizes[0] > 0 && sizes[0] < needed) {
            sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
            sizes[0] = needed;
            splitter->setSizes(sizes);
        }
        return false;
    }

private:
    QFileDialog& m_dialog;
};

} // namespace

std::string RunFileDialog(const FileDialogRequest& request) {
    // Constructed rather than called through the static helpers so that owner, filters and options apply
    // alike to the desktop's dialog and to Qt's.
    QFileDialog dialog(request.owner);
    // The user widens the file dialog as needed.
    SetUpDialogWindow(&dialog, DialogSize::kResizable);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setProxyModel(new DisplayLocaleColumns(&dialog));
    FitFileDialogColumns(dialog);
    KeepWindowOnScreen(dialog);
    dialog.installEventFilter(new SideBarFit(dialog));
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
