#include "shell/veldris_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "foundation/config_store.h"
#include "foundation/help_file.h"
#include "foundation/ini_utils.h"
#include "foundation/language.h"
#include "foundation/number_text.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/hide_class_columns.h"
#include "foundation/text_store/shell.h"
#include "foundation/translation.h"
#include "platform/codepage.h"
#include "platform/file_size_signal.h"
#include "platform/message_box.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_text.h"
#include "shell/about_dlg.h"
#include "shell/app_main.h"
#include "shell/bitmap_resource.h"
#include "shell/help_command.h"
#include "shell/main_frame.h"
#include "shell/model/result_list.h"
#include "shell/qt_translation.h"
#include "shell/shell_hooks.h"
#include "shell/startup_sound.h"
#include "shell/veldris_doc.h"
#include "shell/version_text.h"

namespace {

CVeldrisApp* g_app = nullptr;

void ShowNotAvailable() {
    platform::PlatformMessageBox(TranslateText(textstore::kNotAvailableKey), platform::kAppTitle,
                                 platform::MB_OK, GetMainFrame());
}

// Start-up goes on while the window appears: let the window system map the window first, so that it is
// painted with the status text before the server is asked and the spreadsheet programs are probed.
constexpr qint64 kExposeWaitMs = 1000; // longest wait for the window system to show the window

void ShowBeforeWaiting(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    QWindow* handle = window.windowHandle();
    while (waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        if (handle && handle->isExposed())
            break;
        QThread::msleep(5);
    }
}

// The spreadsheet engine runs inside the program and serves both programs' automation names; the
// environment variable VELDRIS_NO_AUTOMATION (a comma-separated list of names) makes a probe fail.
bool ProbeWithoutHook(const char* progId) {
    const char* disabled = std::getenv("VELDRIS_NO_AUTOMATION");
    if (!disabled)
        return true;
    const std::string list = std::string(",") + disabled + ",";
    return list.find(std::string(",") + progId + ",") == std::string::npos;
}

} // namespace

CVeldrisApp* GetVeldrisApp() {
    return g_app;
}

CVeldrisApp::CVeldrisApp() {
    g_app = this;
}

CVeldrisApp::~CVeldrisApp() {
    m_mainFrame.reset();
    if (g_app == this)
        g_app = nullptr;
}

bool CVeldrisApp::InitInstance() {
    using namespace textstore;
    ShellHooks& hooks = GetShellHooks();

    // A write past the file-size limit fails with EFBIG and is told, rather than ending the program.
    platform::IgnoreFileSizeSignal();

    // 1. The program's folder, with its trailing separator.
    std::string dir = GetProgramDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';

    // 2. An update that a previous run left half done.
    if (hooks.finishPendingUpdate && !hooks.finishPendingUpdate())
        return false;

    // 3-5. Sockets, the component library and the control container need no set-up here: the network
    // and the spreadsheet engine are libraries inside the program.

    // 6. Terms of use, once per user and computer.
    if (hooks.acceptTermsAtStartup && !hooks.acceptTermsAtStartup())
        return false;

    // 7-8. Document, main window and view.
    m_document = std::make_unique<CVeldrisDoc>();
    if (!m_document->OnNewDocument())
        return false;
    m_mainFrame = std::make_unique<CMainFrame>(::GetResultList());

    // 9. Caption and show.
    m_mainFrame->setWindowTitle(
        platform::ToQString(TranslateText(kProgramTitleEditionKey) + " " + GetShellVersionString()));
    m_mainFrame->showMaximized();

    // 10. The status text while start-up talks to the server and probes the spreadsheet programs.
    ShowBeforeWaiting(*m_mainFrame);
    m_mainFrame->SetStatusText(TranslateText(kConnectingKey));
    m_mainFrame->repaint();

    // 11. Stores the default of the hide-columns setting on the first run.
    ConfigValue(TranslateText(kHideClassColumnsKey), kHideClassColumnsDefault, false);

    // 12-13. Server address and update offer.
    if (hooks.ensureServerAddress && !hooks.ensureServerAddress())
        return false;
    if (hooks.offerUpdate && !hooks.offerUpdate())
        return false;

    // 14.
    m_mainFrame->StartFrameThread();

    // 15. Which spreadsheet programs can be driven.
    ProbeSpreadsheetPrograms();

    // 16. Sample student lists.
    if (hooks.writeSampleLists)
        hooks.writeSampleLists();

    // 17. The help file beside the program.
    RefreshHelpFile(dir);

    // 18.
    PlayStartupSound();

    // 19. The idle prompt replaces the start-up text once the program's own event loop runs. (The waits
    // for the server keep the window painted with an event loop of their own; the start-up text stays.)
    QTimer::singleShot(0, m_mainFrame.get(), &CMainFrame::ShowIdlePrompt);
    return true;
}

void CVeldrisApp::ProbeSpreadsheetPrograms() {
    using namespace textstore;
    const auto& probe = GetShellHooks().probeAutomation;
    for (const auto& [progId, name] : {std::pair{kExcelProgramId, kRuntimeExcelInstalled},
                                       std::pair{kWpsProgramId, kRuntimeEtInstalled}}) {
        const bool found = probe ? probe(progId) : ProbeWithoutHook(progId);
        RuntimeValue(name, found ? kYes : kNo, true);
    }
}

void CVeldrisApp::RefreshHelpFile(const std::string& programDir) {
    using namespace textstore;
    std::string dir = programDir;
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    const std::uint32_t kept = static_cast<std::uint32_t>(
        TextToInt(ReadIniString(GetIniPath(), kSetupSection, kHelpFileCrcKey, kHelpFileCrcDefault)));
    const std::string carried = CarriedHelpFile();
    EnsureHelpFileMatches(dir + TranslateText(kHelpFileKey),
                          reinterpret_cast<const unsigned char*>(carried.data()), carried.size(), kept);
}

void CVeldrisApp::OnAppAbout() {
    CAboutDlg dialog;
    dialog.exec();
}

void CVeldrisApp::OnWebServer() {
    if (GetShellHooks().runWebServer)
        GetShellHooks().runWebServer();
    else
        ShowNotAvailable();
}

void CVeldrisApp::OnSaveAs() {
    if (GetShellHooks().saveResultAs)
        GetShellHooks().saveResultAs(GetMainFrame());
    else
        ShowNotAvailable();
}

void CVeldrisApp::OnCopyResult() {
    if (GetShellHooks().exportResult)
        GetShellHooks().exportResult(nullptr, std::string());
    else
        ShowNotAvailable();
}

void CVeldrisApp::OnHelpFile() {
    OpenHelpFile(GetMainFrame());
}

CResultTable& CVeldrisApp::GetResultList() {
    return ::GetResultList();
}

std::string CVeldrisApp::GetResultCellText(int row, int column) {
    return ::GetResultCellText(row, column);
}

int CVeldrisApp::FindFirstEmptyColumn() {
    return ::FindFirstEmptyColumn();
}

int RunVeldrisApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Number parsing and "%f" formatting rely on the "C" numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    platform::SetSystemCodePage(GetLanguageMode() == kLanguageTraditional ? platform::kCodePageBig5
                                                                          : platform::kCodePageGbk);
    InstallQtTranslation(GetLanguageMode());
    QApplication::setApplicationName(QString::fromLatin1(platform::kAppTitle));
    QApplication::setWindowIcon(ProgramIcon());
    platform::InstallQtMessageBoxHandler();
    CVeldrisApp theApp;
    if (!theApp.InitInstance())
        return 0;
    return app.exec();
}
