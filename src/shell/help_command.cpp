/*
 * Finds the translated help file in the program directory and opens it, either with the desktop's
 * default application for its type or in the built-in CHelpViewer. OpenHelpFile drives the path.
 * HelpFilePath builds the path and checks its length, HasAssociatedProgram asks xdg-mime whether a
 * default application exists, and otherwise ShowHelpInViewer checks the file against the help
 * bytes carried in the Qt resources before showing a viewer. RunQuery is the shared helper that
 * runs xdg-mime with a time limit.
 */
#include "shell/help_command.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "foundation/file_utils.h"
#include "foundation/help_file.h"
#include "foundation/language.h"
#include "foundation/program_info.h"
#include "foundation/text_store/shell.h"
#include "foundation/translation.h"
#include "platform/codepage.h"
#include "platform/fs_path.h"
#include "platform/process.h"
#include "shell/help_viewer.h"

namespace {

std::string RunQuery(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return std::string();
    QProcess process;
    process.start(program, arguments);
    // A query that runs over three seconds is killed and reaped, and its empty answer makes the
    // caller fall back to the built-in viewer.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return std::string();
    }
    return process.readAllStandardOutput().trimmed().toStdString();
}

// Length in characters, as the path limits count them.
std::size_t CharacterCount(const std::string& text) {
    return platform::CodePageToUtf16(text).size();
}

} // namespace

std::string HelpFilePath(const std::string& programDir) {
    std::string dir = programDir;
    // A trailing slash is added once. The directory alone and then the full path must each stay
    // under kMaxPath characters, or the result is empty.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    if (CharacterCount(dir) >= textstore::kMaxPath)
        return std::string();
    const std::string path = dir + TranslateText(textstore::kHelpFileKey);
    if (CharacterCount(path) >= textstore::kMaxPath)
        return std::string();
    return path;
}

bool HasAssociatedProgram(const std::string& fileSystemPath) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    // The first query gives the file's MIME type, the second the default application for it. An
    // empty answer to either, or a missing xdg-open, means false.
    const std::string type = RunQuery(
        {QStringLiteral("query"), QStringLiteral("filetype"), QString::fromStdString(fileSystemPath)});
    if (type.empty())
        return false;
    return !RunQuery({QStringLiteral("query"), QStringLiteral("default"), QString::fromStdString(type)})
                .empty();
}

void OpenHelpFile(QWidget* owner) {
    const std::string path = HelpFilePath(GetProgramDir());
    // When the path is too long or the file is absent, nothing is opened and no message is shown.
    if (path.empty() || !FileExists(path))
        return;
    const std::string fsPath = platform::ToFileSystemPath(path);
    if (HasAssociatedProgram(fsPath)) {
        platform::StartProcess({"xdg-open", path}, false);
        return;
    }
    ShowHelpInViewer(owner, path);
}

CHelpViewer* ShowHelpInViewer(QWidget* owner, const std::string& path) {
    const std::string carried = CarriedHelpFile();
    // A nonzero result from the check stops before any viewer is created.
    if (EnsureHelpFileMatches(path, reinterpret_cast<const unsigned char*>(carried.data()), carried.size()) != 0)
        return nullptr;
    auto* viewer = new CHelpViewer(owner);
    // A viewer that cannot open the file is deleted here; otherwise it is shown and returned.
    if (!viewer->OpenFile(platform::ToFileSystemPath(path))) {
        delete viewer;
        return nullptr;
    }
    viewer->show();
    return viewer;
}

std::string CarriedHelpFile() {
    // Traditional-Chinese systems get the guide in Traditional Chinese.
    QFile file(GetLanguageMode() == kLanguageTraditional ? QStringLiteral(":/veldris/help_traditional.chm")
                                                         : QStringLiteral(":/veldris/help.chm"));
    // When the resource cannot be opened, the result is empty.
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}
