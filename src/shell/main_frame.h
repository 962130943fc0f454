// The main window: menu, toolbar and status bar in the display language, the commands that open a
// student list, start the Setting flow and the placement window and show the terms of use, the reading
// flag shared with the reading-progress dialog, and the clean-up of the temporary list copy on closing.
#pragma once

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/lock_keys.h"

class QAction;
class QLabel;
class QToolBar;
class CVeldrisView;
class CResultTable;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CResultTable& resultList, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The reading flag: 1 from construction; readers set it to 1 before reading and to 0 when done.
    std::atomic<unsigned char> m_bReading{1};

    CVeldrisView* GetActiveView() const { return m_view; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* CommandAction(int id) const;

    // Puts text into the status bar's message pane and redraws it at once.
    void SetStatusText(const std::string& text);
    // The prompt of the idle program in the status bar.
    void ShowIdlePrompt();
    std::string GetStatusText() const;
    // Starts the frame's worker thread, which ends at once.
    void StartFrameThread();
    // Runs the same-name statistics dialog.
    void ShowSameNameStats();

    // The enable rule of a command, asked whenever a menu opens and while the program is idle.
    bool IsCommandEnabled(int id) const;
    void UpdateCommandStates();
    // Carries out a command when it is enabled; false when it is not.
    bool RunCommand(int id);

    // The file dialog of Open: takes the filter text and the initial folder, gives the chosen path or an
    // empty text. Tests replace it.
    using OpenFileDialog = std::function<std::string(const std::string& filter, const std::string& folder)>;
    void SetOpenFileDialog(OpenFileDialog dialog) { m_openFileDialog = std::move(dialog); }

    // Shows the lock keys' state in the status bar: a pane reads its key's name while the key is on and
    // is blank while it is off or the state is unknown. Runs while the program is idle.
    void UpdateLockPanes();
    std::string LockPaneText(int pane) const;
    // Where the lock keys' state comes from. Tests replace it.
    using LockKeyReader = std::function<std::optional<platform::LockKeyState>()>;
    void SetLockKeyReader(LockKeyReader reader) { m_lockKeyReader = std::move(reader); }

    // Commands.
    void OnFileOpen();
    void OnSetting();
    void OnGo();
    void OnCtrl4();
    void OnTermsOfUse();
    void OnColumnToColumns();
    void OnPaste();
    // Deletes the temporary copy of the loaded list. Runs once, when the window closes.
    void OnDestroy();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateToolBar();
    void CreateStatusBar();
    void CreateAccelerators();
    void ShowNotAvailable();
    void ExecuteCommand(int id);
    std::string RunDefaultOpenFileDialog(const std::string& filter, const std::string& folder);

    CVeldrisView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_lockPanes[3] = {nullptr, nullptr, nullptr};
    std::map<int, QAction*> m_commands;
    OpenFileDialog m_openFileDialog;
    LockKeyReader m_lockKeyReader = platform::ReadLockKeys;
    bool m_destroyed = false;
};

// The main window of the running program, or null.
CMainFrame* GetMainFrame();
