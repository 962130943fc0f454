// Looks at the window that waits while the server holds its request, and at what the program does then.
#pragma once

#include "platform/message_recorder.h"
#include "program_folder.h"
#include "test_http_server.h"
#include "update/ui/server_dialog.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QWidget;
class CMainFrame;

// Runs on the window's thread. The first time that thread runs while the request is held, act does what
// the user would do then (what must do nothing now). With Release::AtPaint the window is then asked to
// repaint, and its next paint while the request is held lets the request go; with Release::ByTest the
// test lets it go itself. A program that does not run its windows while it waits does none of this: its
// own limit on the exchange ends the request. A modal dialog that shows meanwhile (the server dialog after
// a failed request) is closed and counted.
class HeldRequestWatch : public QObject {
public:
    enum class Release { AtPaint, ByTest };
    HeldRequestWatch(HeldAnswer& held, std::function<QWidget*()> window, std::function<void(QWidget*)> act,
                     Release release = Release::AtPaint);
    ~HeldRequestWatch() override;

    std::atomic<bool> seenHeld{false}; // the window's thread ran while the request was held, and acted
    bool paintedWhileHeld = false;     // (Release::AtPaint) and the window was painted then
    int dialogsClosed = 0;

private:
    void Look();
    bool eventFilter(QObject* watched, QEvent* event) override;

    HeldAnswer& m_held;
    std::function<QWidget*()> m_window;
    std::function<void(QWidget*)> m_act;
    const Release m_release;
    QTimer m_look;
};

// A fresh program folder and shell hooks, and the message boxes recorded instead of shown.
class ServerWaitTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    platform::ScopedMessageRecorder m_messages;
};

// The server dialog's Test or Recommend against a server that holds its answer ("[Success]" and "Hello"):
// the server, set as the configured server, and the dialog, shown.
class HeldServerTest {
public:
    HeldServerTest();
    HeldAnswer held{"[Success]\r\nHello", '\r'};
    TestHttpServer server;
    std::unique_ptr<CServerDlg> dialog;
};

// The toolbar's Setting button of the main window.
QWidget* SettingButton(CMainFrame* frame);

// Start-up against a server that holds its configuration request: the server, the shell hooks (the
// Setting command only counts its runs), and what the user does on the main window while the request is
// held: read the status text and click Setting.
class HeldStartUp {
public:
    HeldStartUp();
    static QWidget* MainWindow();
    void Act(QWidget* mainWindow);
    // Once start-up has ended: the main window said it was connecting while the request was held, the
    // Setting click ran nothing, one request reached the server and no dialog or message came; then the
    // same click runs the command once.
    void ExpectWaitedAndThenTakesCommands(const HeldRequestWatch& watch, std::size_t messages,
                                          CMainFrame* frame) const;

    HeldAnswer held{"[Success]\r\nrt3=1.059A\r\nEND=Y", '\0'};
    TestHttpServer server;
    int settingRuns = 0;
    std::string statusWhileHeld;
};
