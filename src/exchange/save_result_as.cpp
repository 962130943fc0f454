#include "exchange/save_result_as.h"

#include <cerrno>
#include <optional>

#include "exchange/backup_before_messages.h"
#include "exchange/exchange_ui.h"
#include "exchange/result_export.h"
#include "exchange/workbook_family.h"
#include "foundation/config_store.h"
#include "foundation/file_utils.h"
#include "foundation/file_write_error_text.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/foundation_files.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "platform/atomic_file.h"
#include "platform/file_backup.h"
#include "platform/files.h"
#include "platform/mbcs.h"
#include "platform/message_box.h"

namespace {

int Message(const std::string& text, const std::string& caption, unsigned style, void* owner) {
    return platform::PlatformMessageBox(text, caption, style, owner);
}

} // namespace

int ExportResult(void* owner, const std::string& path, const ResultWritten& written) {
    return DispatchResultExport(owner, path, written);
}

std::string SaveFilterFor(const std::string& proposedName, std::string& pattern) {
    using namespace textstore;
    const std::size_t dot = platform::MbcsReverseFind(proposedName, '.');
    pattern = "*." + (dot == platform::kNotFound ? proposedName : proposedName.substr(dot + 1));
    const std::string lower = LowerText(pattern);
    if (lower == "*.txt")
        return TranslateText(kFilterTextKey);
    if (lower == "*.csv")
        return TranslateText(kFilterCsvKey);
    if (lower == "*.xls" || lower == "*.xlsx")
        return TranslateText(kExcelFilterKey) + pattern + ")|" + pattern + "||";
    if (lower == "*.et")
        return TranslateText(kWpsFilterKey) + pattern + ")|" + pattern + "||";
    return std::string();
}

int SaveResultAs(void* owner) {
    using namespace textstore;
    // Ends the Excel processes started since here when the flow leaves, whichever way it leaves.
    CProcessBracket<ExcelFamily> processes;
    void* mainWindow = ExchangeMainWindow();

    const std::string name = RuntimeValue(kRuntimeExcelName, "", false);
    if (name.empty()) {
        Message(TranslateText(kNoDefaultNameKey), "", platform::MB_OK, mainWindow);
        return -1;
    }
    const std::string proposed = kProposedNamePrefix + name;
    std::string pattern;
    const std::string filter = SaveFilterFor(proposed, pattern);
    if (filter.empty()) {
        Message(TranslateText(kUnknownListTypeKey) + pattern, "", platform::MB_OK, owner);
        return -1;
    }

    const auto& dialog = GetExchangeUi().saveFileDialog;
    const std::string path =
        dialog ? dialog(mainWindow, proposed, filter, ConfigValue(kExcelSavePath, GetProgramDir(), false))
               : std::string();
    if (path.empty())
        return -2;
    const std::size_t slash = platform::MbcsReverseFind(path, '/');
    if (slash != platform::kNotFound && slash > 0)
        ConfigValue(kExcelSavePath, path.substr(0, slash), true);

    if (platform::IsFolder(path)) {
        Message(TranslateText(kTargetIsFolderKey) + "\r\n" + path, "", platform::MB_OK, mainWindow);
        return -3;
    }
    // A link is saved through: the file it leads to is the one replaced, and its backup stands beside it.
    platform::WriteTarget target;
    if (const platform::FileWriteResult resolved = platform::ResolveWriteTarget(path, target); !resolved) {
        Message(TranslateText(kTargetUnwritableKey) + path + "\r\n" + FileWriteErrorText(*resolved.error), "",
                platform::MB_OK, mainWindow);
        return -4;
    }
    // In a folder that cannot be written no file can be saved, backed up or replaced: say so, rather than
    // blame the file or the writer.
    const std::size_t targetSlash = platform::MbcsReverseFind(target.path, '/');
    const std::string folder = targetSlash == platform::kNotFound ? "."
                               : targetSlash == 0                 ? "/"
                                                                  : target.path.substr(0, targetSlash);
    if (!target.exists && !platform::IsFolder(folder)) {
        Message(TranslateText(kTargetUnwritableKey) + path + "\r\n" +
                    FileWriteErrorText({platform::FileWriteError::Step::Create, ENOENT}),
                "", platform::MB_OK, mainWindow);
        return -4;
    }
    if (!target.exists && !platform::FolderIsWritable(folder)) {
        Message(TranslateText(kFolderUnwritableNewFileKey) + "\r\n" + folder, "", platform::MB_OK,
                mainWindow);
        return -4;
    }
    // The existing file stays under its own name while the export runs (the writers replace it in one
    // step); the backup is a second name of it, or a copy. It lives only while the writer works: it goes,
    // or gives the old content back, before the export shows any message.
    platform::FileBackup backup;
    if (target.exists) {
        const int answer =
            Message(TranslateText(kFileWordKey) + " " + path + " " + TranslateText(kReplaceQuestionKey),
                    TranslateText(kFileExistsKey),
                    platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2, mainWindow);
        if (answer != platform::IDYES)
            return -3;
        if (!platform::FolderIsWritable(folder)) {
            Message(TranslateText(kFolderUnwritableKey) + "\r\n" + folder, "", platform::MB_OK, mainWindow);
            return -4;
        }
        const std::string backupPath = target.path + kBackupEnding;
        if (const platform::FileWriteResult made = backup.Make(target.path, backupPath); !made) {
            // A file or folder of the user's own under the backup's name is never replaced: that alone is
            // said, with its name, until it is moved away.
            if (made.error->number == EEXIST)
                Message(TranslateText(kBackupNameTakenKey) + "\r\n" + backupPath, "", platform::MB_OK,
                        mainWindow);
            else
                Message(TranslateText(kBackupFailedKey) + "\r\n" + backupPath + "\r\n" +
                            FileWriteErrorText(*made.error),
                        "", platform::MB_OK, mainWindow);
            return -4;
        }
    }

    using Outcome = BackupSettledBeforeMessages::Outcome;
    Outcome outcome = Outcome::Dropped;
    {
        std::optional<BackupSettledBeforeMessages> settled;
        if (backup.Made())
            settled.emplace(backup);
        const int result = ExportResult(owner, path, [&] {
            if (settled)
                settled->Written();
        });
        if (settled)
            outcome = settled->Finish(result >= 0);
    }
    if (outcome == Outcome::Restored) {
        // The old file is under its own name again, or never left it.
        Message(TranslateText(kBackupRestoredKey) + "\r\n" + path, "", platform::MB_OK, mainWindow);
    } else if (outcome == Outcome::Kept) {
        Message(TranslateText(kBackupKeptKey) + "\r\n" + target.path + kBackupEnding, "", platform::MB_OK,
                mainWindow);
    }
    return 0;
}
