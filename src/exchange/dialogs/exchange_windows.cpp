#include "exchange/dialogs/exchange_windows.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <atomic>
#include <memory>

#include "exchange/dialogs/column_tool_dialogs.h"
#include "exchange/dialogs/reading_dialogs.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "exchange/save_result_as.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_text.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"

namespace {

std::atomic<bool> g_reading{false};
std::unique_ptr<CReadProgressDlg> g_progress;

QWidget* MainWindow() {
    if (CMainFrame* frame = GetMainFrame())
        return frame;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget))
            return window;
    return nullptr;
}

bool SetClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    const QString value = platform::ToQString(text);
    clipboard->setText(value);
    // Only a clipboard that now holds the text counts as written.
    return clipboard->text() == value;
}

} // namespace

CReadProgressDlg* GetReadProgressDlg() {
    return g_progress.get();
}

bool IsListReading() {
    return g_reading.load();
}

void InstallExchangeWindows() {
    ExchangeUi& ui = GetExchangeUi();
    ui.mainWindow = [] { return static_cast<void*>(MainWindow()); };
    ui.setReading = [](bool reading) {
        g_reading = reading;
        if (CMainFrame* frame = GetMainFrame())
            frame->m_bReading = reading ? 1 : 0;
    };
    ui.startProgress = [](int total, bool textList) {
        g_progress = std::make_unique<CReadProgressDlg>(total, textList, MainWindow());
        g_progress->show();
        // The box is painted with its first text before the first row is read.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ui.rowProgress = [](int row) {
        if (g_progress)
            g_progress->OnRowProgress(row);
    };
    ui.endProgress = [] { g_progress.reset(); };
    ui.chooseSheet = [](const CTextList& names) {
        CSheetChoiceDlg dialog(names);
        return dialog.exec() == QDialog::Accepted ? dialog.SelectedRow() : -1;
    };
    ui.showSkippedRows = [](const CSkippedRows& rows) {
        CSkippedRowsDlg dialog(rows);
        dialog.exec();
    };
    ui.runSettingFlow = [] {
        if (GetShellHooks().runSettingFlow)
            GetShellHooks().runSettingFlow();
    };
    ui.setClipboardText = SetClipboardText;
    ui.saveFileDialog = [](void* owner, const std::string& proposed, const std::string& filter,
                           const std::string& folder) {
        return platform::RunSaveFileDialog(static_cast<QWidget*>(owner), proposed, filter, folder);
    };

    ShellHooks& hooks = GetShellHooks();
    hooks.readExcelList = ReadExcelList;
    hooks.readEtList = ReadEtList;
    hooks.readTextList = ReadTextList;
    hooks.showMustIncludeTip = [] {
        CMustIncludeTipDlg dialog;
        dialog.exec();
    };
    hooks.showExcelMissingNotice = [] {
        CExcelMissingDlg dialog;
        dialog.exec();
    };
    hooks.saveResultAs = [](QWidget* owner) { return SaveResultAs(owner); };
    hooks.columnToColumns = OnColumnToColumns;
    hooks.exportResult = [](QWidget* owner, const std::string& path) { return ExportResult(owner, path); };
}
