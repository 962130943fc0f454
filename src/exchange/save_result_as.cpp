#include "exchange/save_result_as.h"

#include "exchange/exchange_ui.h"
#include "exchange/result_export.h"
#include "exchange/workbook_family.h"
#include "foundation/config_store.h"
#include "foundation/file_utils.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/foundation_files.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "platform/files.h"
#include "platform/mbcs.h"
#include "platform/message_box.h"

namespace {

int Message(const std::string& text, const std::string& caption, unsigned style, void* owner) {
    return platform::PlatformMessageBox(text, caption, style, owner);
}

} // namespace

int ExportResult(void* owner, const std::string& path) {
    return DispatchResultExport(owner, path);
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
    // In a folder that cannot be written no file can be saved, moved aside or replaced: say so, rather
    // than blame the file or the writer.
    const std::string folder = slash == platform::kNotFound ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string backup = path + kBackupEnding;
    bool backedUp = false;
    if (!FileExists(path) && !platform::FolderIsWritable(folder)) {
        Message(TranslateText(kFolderUnwritableNewFileKey) + "\r\n" + folder, "", platform::MB_OK,
                mainWindow);
        return -4;
    }
    if (FileExists(path)) {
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
        if (!platform::RenameNoReplace(path, backup)) {
            Message(TranslateText(kBackupFailedKey), "", platform::MB_OK, mainWindow);
            return -4;
        }
        backedUp = true;
    }

    const int result = ExportResult(owner, path);

    if (backedUp) {
        if (result >= 0) {
            platform::RemoveFile(backup);
        } else {
            // A partial target gives way to the old file, which never stays hidden under ".old" silently.
            if (FileExists(path))
                platform::RemoveFile(path);
            if (platform::RenameNoReplace(backup, path))
                Message(TranslateText(kBackupRestoredKey) + "\r\n" + path, "", platform::MB_OK, mainWindow);
            else
                Message(TranslateText(kBackupKeptKey) + "\r\n" + backup, "", platform::MB_OK, mainWindow);
        }
    }
    return 0;
}
