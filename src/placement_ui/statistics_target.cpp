#include "placement_ui/statistics_target.h"

#include <QWidget>

#include "exchange/exchange_ui.h"
#include "foundation/config_store.h"
#include "foundation/file_utils.h"
#include "foundation/file_write_error_text.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/foundation_files.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/ui/qt_file_dialog.h"

namespace {

std::string LowerTail(const std::string& path, std::size_t count) {
    if (path.size() < count)
        return std::string();
    return LowerText(path.substr(path.size() - count));
}

// The save dialog: the exchange's own when installed, else the platform's file dialog.
std::string RunSaveDialog(void* owner, const std::string& proposed, const std::string& filter,
                          const std::string& folder) {
    const auto& dialog = GetExchangeUi().saveFileDialog;
    if (dialog)
        return dialog(owner, proposed, filter, folder);
    return platform::RunSaveFileDialog(static_cast<QWidget*>(owner), proposed, filter, folder);
}

} // namespace

void ShowStatisticsMessage(const std::string& text, void* owner) {
    platform::PlatformMessageBox(text, std::string(), platform::MB_OK, owner);
}

void RestoreTarget(StatisticsTarget& target, void* owner, const std::string& reason) {
    std::string text = TranslateText(textstore::kStatsFailedKey) + " " + target.path;
    if (!reason.empty())
        text += "\r\n" + reason;
    if (target.backup.Made()) {
        if (target.backup.Restore())
            text += "\r\n" + TranslateText(textstore::kStatsRestoredKey);
        else
            text += "\r\n" + target.backupPath;
    }
    ShowStatisticsMessage(text, owner);
}

void ShowDone(const std::string& path, void* owner) {
    platform::PlatformMessageBox(TranslateText(textstore::kStatsDoneKey) + textstore::kStatsPathOpen + path +
                                     textstore::kStatsPathClose + TranslateText(textstore::kStatsDoneEndKey),
                                 TranslateText(textstore::kExportStatsKey),
                                 platform::MB_OK | platform::MB_TASKMODAL | platform::MB_TOPMOST, owner);
}

void FinishTarget(StatisticsTarget& target) {
    target.backup.Drop();
}

std::optional<StatisticsTarget> ChooseStatisticsTarget(StatisticsFormat format, void* owner) {
    const std::string listName = RuntimeValue(textstore::kRuntimeExcelName, "", false);
    std::string stem = listName;
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    const std::string proposed = textstore::kProposedNamePrefix + TranslateText(textstore::kStatsNameKey) +
                                 stem + textstore::kStatsNameSuffix;
    std::string filter;
    switch (format) {
    case StatisticsFormat::kExcel:
        filter = TranslateText(textstore::kStatsWorkbookFilterKey) + textstore::kStatsWorkbookFilter;
        break;
    case StatisticsFormat::kWps:
        filter = TranslateText(textstore::kStatsWpsFilterKey) + textstore::kStatsWorkbookFilter;
        break;
    case StatisticsFormat::kHtml:
        filter = TranslateText(textstore::kStatsHtmlFilterKey);
        break;
    }
    const std::string folder = ConfigValue(textstore::kStatsFolderKey, GetProgramDir(), false);
    std::string path = RunSaveDialog(owner, proposed, filter, folder);
    if (path.empty())
        return std::nullopt;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        ConfigValue(textstore::kStatsFolderKey, path.substr(0, slash), true);

    if (format == StatisticsFormat::kHtml) {
        if (LowerTail(path, 4) != textstore::kStatsHtmEnding &&
            LowerTail(path, 5) != textstore::kStatsHtmlEnding)
            path += textstore::kStatsHtmlEnding;
    } else if (LowerTail(path, 4) != textstore::kXlsEnding) {
        path += textstore::kXlsEnding;
    }

    StatisticsTarget target{path, {}, std::string()};
    if (platform::IsFolder(path)) {
        ShowStatisticsMessage(TranslateText(textstore::kTargetIsFolderKey) + "\r\n" + path, owner);
        return std::nullopt;
    }
    // A link is saved through: the file it leads to is replaced, and backed up beside it.
    platform::WriteTarget resolved;
    if (const platform::FileWriteResult result = platform::ResolveWriteTarget(path, resolved); !result) {
        ShowStatisticsMessage(TranslateText(textstore::kStatsFailedKey) + " " + path + "\r\n" +
                                  FileWriteErrorText(*result.error),
                              owner);
        return std::nullopt;
    }
    if (resolved.exists) {
        const int answer = platform::PlatformMessageBox(
            TranslateText(textstore::kFileWordKey) + textstore::kStatsPathOpen + path +
                textstore::kStatsPathClose + TranslateText(textstore::kStatsReplaceQuestionKey),
            TranslateText(textstore::kExportStatsKey),
            platform::MB_YESNO | platform::MB_DEFBUTTON2 | platform::MB_ICONQUESTION, owner);
        if (answer != platform::IDYES)
            return std::nullopt;
        target.backupPath = resolved.path + textstore::kStatsBackupSuffix;
        if (const platform::FileWriteResult made = target.backup.Make(resolved.path, target.backupPath);
            !made) {
            ShowStatisticsMessage(TranslateText(textstore::kStatsMoveFailedKey) + "\r\n" +
                                      FileWriteErrorText(*made.error),
                                  owner);
            return std::nullopt;
        }
    }
    return target;
}
