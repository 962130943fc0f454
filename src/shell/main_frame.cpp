/*
 * Builds the main window around the result view and sends every command down one path. Menu
 * actions, toolbar buttons (which reuse the menu's actions) and application-wide shortcuts call
 * RunCommand, which checks IsCommandEnabled and then runs ExecuteCommand under the out-of-memory
 * guard. Most commands hand off to ShellHooks callbacks and show a not-available message when the
 * hook is unset. Enable states are recomputed when a top-level menu opens and on a 250 ms timer
 * that also refreshes the lock-key panes. OnDestroy deletes the temporary list copy once, on an
 * accepted close or from the destructor.
 */
#include "shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <thread>

#include "foundation/config_store.h"
#include "foundation/file_utils.h"
#include "foundation/out_of_memory.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/shell.h"
#include "foundation/translation.h"
#include "platform/fs_path.h"
#include "platform/message_box.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_text.h"
#include "shell/bitmap_resource.h"
#include "shell/command_ids.h"
#include "shell/command_strings.h"
#include "shell/main_menu.h"
#include "shell/open_command.h"
#include "shell/shell_hooks.h"
#include "shell/veldris_app.h"
#include "shell/veldris_view.h"

using platform::FromQString;
using platform::ToQString;

namespace {

// Set by the constructor; the destructor clears it only while it still points at the window being
// destroyed, so the end of an earlier window cannot clear a later one.
CMainFrame* g_mainFrame = nullptr;

// An unset hook counts as 0, which keeps every state-gated command disabled.
int HookValue(const std::function<int()>& hook) {
    return hook ? hook() : 0;
}

// True only when the runtime value equals the yes text; a value that is not set reads as empty,
// and so as no.
bool IsYes(const char* name) {
    return RuntimeValue(name, "", false) == textstore::kYes;
}

} // namespace

CMainFrame* GetMainFrame() {
    return g_mainFrame;
}

CMainFrame::CMainFrame(CResultTable& resultList, QWidget* parent) : QMainWindow(parent) {
    g_mainFrame = this;
    setWindowIcon(ProgramIcon());
    m_view = new CVeldrisView(resultList, this);
    setCentralWidget(m_view);

    // CreateToolBar looks up menu actions by command number, so the menu must be built before it.
    BuildMainMenu(menuBar());
    CreateToolBar();
    CreateStatusBar();
    LocaliseMenu(menuBar());
    // Collected after LocaliseMenu has deleted the removed items, so m_commands holds only actions
    // that still exist.
    m_commands = CollectMenuCommands(menuBar());
    // The toolbar shares the menu's actions; the status prompt of each comes from the string table.
    for (auto& [id, action] : m_commands) {
        action->setStatusTip(ToQString(CommandPrompt(id)));
        // id = id copies the structured binding into the lambda, which cannot capture the binding
        // itself before C++20.
        connect(action, &QAction::triggered, this, [this, id = id] { RunCommand(id); });
    }
    // Only top-level menus are hooked, but each refresh updates every collected command, sub-menu
    // items included.
    for (QAction* action : menuBar()->actions())
        if (QMenu* menu = action->menu())
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    CreateAccelerators();
    // The toolbar's buttons and the lock-key panes follow the program state and the keyboard while the
    // program is idle.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateLockPanes);
    idle->start(250);
    // Sets the first states before the timer's first tick.
    UpdateCommandStates();
    // The idle prompt replaces any start-up text once the event loop runs.
    QTimer::singleShot(0, this, &CMainFrame::ShowIdlePrompt);
}

CMainFrame::~CMainFrame() {
    OnDestroy();
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

QAction* CMainFrame::CommandAction(int id) const {
    const auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second;
}

void CMainFrame::CreateToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setIconSize(QSize(16, 15));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // The strip is cut into 16-pixel-wide images, used in order by the non-separator buttons
    // below.
    const std::vector<QIcon> images = SplitImageStrip(LoadBitmapResource(128), 16, 0xFF00FF);
    // Buttons in the order of the toolbar bitmap; 0 is a separator.
    const int buttons[] = {ID_FILE_OPEN_LIST, ID_SETTING, ID_GO, 0,
                           ID_COPY_RESULT,    ID_SAVE_AS, 0,     ID_APP_ABOUT};
    const std::map<int, QAction*> menuCommands = CollectMenuCommands(menuBar());
    std::size_t image = 0;
    for (int id : buttons) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        // at() throws when a toolbar command has no menu item. The image index advances only for
        // real buttons, so ID_COPY_RESULT takes image 3; buttons beyond the end of the strip get
        // no icon.
        QAction* action = menuCommands.at(id);
        if (image < images.size())
            action->setIcon(images[image]);
        ++image;
        if (const auto tip = CommandToolTip(id))
            action->setToolTip(ToQString(*tip));
        m_toolBar->addAction(action);
    }
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    // Three panes in CAP, NUM, SCRL order, each at least as wide as "SCRL" plus 8 pixels.
    for (QLabel*& pane : m_lockPanes) {
        pane = new QLabel(bar);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(pane);
    }
    UpdateLockPanes();
    // When a temporary message ends, the idle prompt comes back instead of a blank bar.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty())
            ShowIdlePrompt();
    });
}

void CMainFrame::CreateAccelerators() {
    const struct {
        QKeySequence keys;
        int id;
    } accelerators[] = {{QKeySequence(Qt::CTRL | Qt::Key_1), ID_FILE_OPEN_LIST},
                        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN_LIST},
                        {QKeySequence(Qt::CTRL | Qt::Key_2), ID_SETTING},
                        {QKeySequence(Qt::CTRL | Qt::Key_3), ID_GO},
                        {QKeySequence(Qt::CTRL | Qt::Key_4), ID_CTRL4}};
    for (const auto& a : accelerators) {
        auto* shortcut = new QShortcut(a.keys, this);
        // The keys work whichever of the program's windows has focus. Ctrl+1 and Ctrl+O both run
        // Open, and every key still passes through RunCommand's enable check.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, id = a.id] { RunCommand(id); });
    }
}

void CMainFrame::UpdateLockPanes() {
    static const char* const kNames[3] = {"CAP", "NUM", "SCRL"};
    const std::optional<platform::LockKeyState> state =
        m_lockKeyReader ? m_lockKeyReader() : std::optional<platform::LockKeyState>();
    // An unknown state, from a missing reader or an empty result, leaves all three panes blank.
    const bool on[3] = {state && state->caps, state && state->num, state && state->scroll};
    for (int i = 0; i < 3; ++i) {
        const QString text = on[i] ? QString::fromLatin1(kNames[i]) : QString();
        // Setting the text only when it changes avoids needless updates on every 250 ms tick.
        if (m_lockPanes[i]->text() != text)
            m_lockPanes[i]->setText(text);
    }
}

std::string CMainFrame::LockPaneText(int pane) const {
    // A pane number outside 0..2 gives an empty text instead of indexing past the array.
    return pane >= 0 && pane < 3 ? FromQString(m_lockPanes[pane]->text()) : std::string();
}

void CMainFrame::ShowIdlePrompt() {
    statusBar()->showMessage(ToQString(CommandPrompt(ID_IDLE_PROMPT)));
}

void CMainFrame::SetStatusText(const std::string& text) {
    statusBar()->showMessage(ToQString(text));
    // repaint draws the message at once, so it shows even while the caller keeps the event loop
    // busy.
    statusBar()->repaint();
}

std::string CMainFrame::GetStatusText() const {
    return FromQString(statusBar()->currentMessage());
}

bool CMainFrame::event(QEvent* event) {
    // A menu item or button without a prompt of its own leaves the idle prompt in place.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
        ShowIdlePrompt();
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::StartFrameThread() {
    std::thread([] {}).detach();
}

void CMainFrame::ShowSameNameStats() {
    if (GetShellHooks().showSameNameStats)
        GetShellHooks().showSameNameStats();
    else
        ShowNotAvailable();
}

// Program state works as a level: Setting needs 2 or more, Go 3 and Ctrl+4 4, so state 3 enables
// Setting and Go but not Ctrl+4. Commands not listed here are always enabled.
bool CMainFrame::IsCommandEnabled(int id) const {
    const ShellHooks& hooks = GetShellHooks();
    switch (id) {
    case ID_SETTING:
        return HookValue(hooks.programState) >= 2;
    case ID_GO:
        return HookValue(hooks.programState) >= 3;
    case ID_CTRL4:
        return HookValue(hooks.programState) >= 4;
    case ID_SAVE_AS:
    case ID_COPY_RESULT:
        return HookValue(hooks.hasResult) > 0;
    case ID_PASTE: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    default:
        return true;
    }
}

void CMainFrame::UpdateCommandStates() {
    for (auto& [id, action] : m_commands)
        action->setEnabled(IsCommandEnabled(id));
}

bool CMainFrame::RunCommand(int id) {
    // Rejected here as well as greyed out, because the shortcuts and direct calls do not go
    // through the action's enabled state.
    if (!IsCommandEnabled(id))
        return false;
    // Every command of the menu, toolbar and keys passes here, dialogs it opens included: running out of
    // memory ends the command with the message and leaves the program running.
    RunCatchingOutOfMemory([this, id] { ExecuteCommand(id); });
    return true;
}

void CMainFrame::ExecuteCommand(int id) {
    switch (id) {
    case ID_FILE_OPEN_LIST:
        OnFileOpen();
        break;
    case ID_SETTING:
        OnSetting();
        break;
    case ID_GO:
        OnGo();
        break;
    case ID_CTRL4:
        OnCtrl4();
        break;
    case ID_LICENCE:
        OnTermsOfUse();
        break;
    case ID_COLUMN_TO_COLUMNS:
        OnColumnToColumns();
        break;
    case ID_PASTE:
        OnPaste();
        break;
    case ID_APP_EXIT:
        // close() goes through closeEvent, so an accepted close also runs OnDestroy.
        close();
        break;
    case ID_APP_ABOUT:
        CVeldrisApp::OnAppAbout();
        break;
    case ID_HELP_FILE:
        CVeldrisApp::OnHelpFile();
        break;
    case ID_SAVE_AS:
        CVeldrisApp::OnSaveAs();
        break;
    case ID_COPY_RESULT:
        CVeldrisApp::OnCopyResult();
        break;
    case ID_WEB_SERVER:
        CVeldrisApp::OnWebServer();
        break;
    default:
        // "Test" and "Language Tools" do nothing.
        break;
    }
}

void CMainFrame::ShowNotAvailable() {
    platform::PlatformMessageBox(TranslateText(textstore::kNotAvailableKey), platform::kAppTitle,
                                 platform::MB_OK, this);
}

std::string CMainFrame::RunDefaultOpenFileDialog(const std::string& filter, const std::string& folder) {
    // Converts the filter text to Qt name filters and opens the dialog in folder, owned by this
    // window.
    platform::FileDialogRequest request;
    request.nameFilters = platform::ToQtNameFilters(filter);
    request.folder = folder;
    request.owner = this;
    return platform::RunFileDialog(request);
}

void CMainFrame::OnFileOpen() {
    using namespace textstore;
    ShellHooks& hooks = GetShellHooks();
    // Optional notices come first: the must-include tip while its never-show setting reads "0",
    // and the Excel-missing notice when neither Excel nor ET is installed and the user has not
    // opted out.
    if (ConfigValue(kConfigNeverTipsMustInclude, kNeverTipsMustIncludeDefault, false) == "0" &&
        hooks.showMustIncludeTip)
        hooks.showMustIncludeTip();
    const bool excel = IsYes(kRuntimeExcelInstalled);
    const bool et = IsYes(kRuntimeEtInstalled);
    if (!excel && !et && ConfigValue(kConfigNeverTellMeMustInstallExcel, "", false) != kYes &&
        hooks.showExcelMissingNotice)
        hooks.showExcelMissingNotice();

    const std::vector<std::string> entries = OpenFilterEntries(excel, et);
    // The filter shown first is chosen from the number of entries and the last loaded type.
    const int first =
        FirstOpenFilter(static_cast<int>(entries.size()), ConfigValue(kLastLoadType, kLoadTypeXls, false));
    const std::string filter = BuildOpenFilterText(entries, first);
    const std::string folder = ConfigValue(kConfigExcelLoadPath, GetProgramDir(), false);
    const std::string path =
        m_openFileDialog ? m_openFileDialog(filter, folder) : RunDefaultOpenFileDialog(filter, folder);
    // An empty path means no file was chosen; nothing is remembered or read.
    if (path.empty())
        return;
    // The folder is remembered before the file type is checked, so even an unsupported file
    // updates the start folder.
    if (const std::string remembered = FolderToRemember(path); !remembered.empty())
        ConfigValue(kConfigExcelLoadPath, remembered, true);

    const OpenDispatch dispatch = DispatchByEnding(path, excel);
    if (dispatch.reader == ListReaderKind::Unsupported) {
        platform::PlatformMessageBox(TranslateText(kUnsupportedFileTypeKey), platform::kAppTitle,
                                     platform::MB_OK, this);
        return;
    }
    // The load type is saved only for a supported file. The reader is then picked by kind: Excel,
    // ET, or the text reader for every other case.
    ConfigValue(kLastLoadType, dispatch.loadType, true);
    const auto& reader = dispatch.reader == ListReaderKind::Excel ? hooks.readExcelList
                         : dispatch.reader == ListReaderKind::Et  ? hooks.readEtList
                                                                  : hooks.readTextList;
    if (reader)
        reader(path);
    else
        ShowNotAvailable();
}

void CMainFrame::OnSetting() {
    if (GetShellHooks().runSettingFlow)
        GetShellHooks().runSettingFlow();
    else
        ShowNotAvailable();
}

void CMainFrame::OnGo() {
    if (GetShellHooks().runPlacementDialog)
        GetShellHooks().runPlacementDialog();
    else
        ShowNotAvailable();
}

void CMainFrame::OnCtrl4() {}

void CMainFrame::OnTermsOfUse() {
    ShellHooks& hooks = GetShellHooks();
    if (!hooks.runTermsOfUse) {
        ShowNotAvailable();
        return;
    }
    // Accepted: the current config section is stored as the agreement.
    if (hooks.runTermsOfUse(nullptr)) {
        ConfigValue(textstore::kConfigLocal, GetConfigSection(), true);
        return;
    }
    // Declined: forget the agreement and end the program the normal way, so that closing cleans up.
    ConfigValue(textstore::kConfigLocal, "", true);
    // close() runs closeEvent, and so OnDestroy, before exit(0) ends the event loop.
    close();
    QApplication::exit(0);
}

void CMainFrame::OnColumnToColumns() {
    if (GetShellHooks().columnToColumns)
        GetShellHooks().columnToColumns();
    else
        ShowNotAvailable();
}

void CMainFrame::OnPaste() {
    // Nothing sends this command; it takes the clipboard text and lets it go.
    const QString text = QApplication::clipboard()->text();
    (void)text;
}

void CMainFrame::OnDestroy() {
    // The flag makes the clean-up run only once, since both closeEvent and the destructor call it.
    if (m_destroyed)
        return;
    m_destroyed = true;
    const std::string copy = RuntimeValue(textstore::kRuntimeExcelCopy, "", false);
    if (!copy.empty()) {
        // Deletes the file and then clears the runtime entry; a failed delete is not reported.
        std::remove(platform::ToFileSystemPath(copy).c_str());
        RuntimeValue(textstore::kRuntimeExcelCopy, "", true);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Runs the base handler first; if the close is not accepted, the copy is kept.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        OnDestroy();
}
