/*
 * Finds the moment the program's window runs while a test server holds its answer, and releases
 * that answer from the window's own paint. A 5 ms timer calls Look, which closes and counts any
 * modal dialog, then acts once on the window as soon as the held answer is pending; with
 * Release::AtPaint it also asks the window to repaint. The application-wide event filter catches
 * that window's next paint, or a paint of one of its children, while the answer is still held, and
 * releases the answer. The fixtures below plant the holding server as the configured server, and
 * record what start-up showed while it waited.
 */
#include "held_request_watch.h"

#include "foundation/config_store.h"
#include "foundation/translation.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"
#include "update/ui/update_startup.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

HeldRequestWatch::HeldRequestWatch(HeldAnswer& held, std::function<QWidget*()> window,
                                   std::function<void(QWidget*)> act, Release release)
    : m_held(held), m_window(std::move(window)), m_act(std::move(act)), m_release(release) {
    // The filter is installed on the whole application so that a paint of any child widget is
    // seen; the destructor removes it, so the watch must not outlive qApp.
    qApp->installEventFilter(this);
    connect(&m_look, &QTimer::timeout, this, &HeldRequestWatch::Look);
    m_look.start(5);
}

HeldRequestWatch::~HeldRequestWatch() {
    qApp->removeEventFilter(this);
}

void HeldRequestWatch::Look() {
    // Dialogs are closed before the held check, so a dialog shown after a failed request is still
    // closed and counted on every tick.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++dialogsClosed;
        dialog->reject();
    }
    QWidget* window = m_window();
    // seenHeld makes act run at most once, even though the timer keeps firing.
    if (seenHeld || !window || !m_held.Holding())
        return;
    m_act(window);
    seenHeld = true;
    if (m_release == Release::AtPaint)
        window->update();
}

bool HeldRequestWatch::eventFilter(QObject* watched, QEvent* event) {
    // paintedWhileHeld limits the release to one; every path returns false, so the paint is still
    // delivered.
    if (m_release != Release::AtPaint || event->type() != QEvent::Paint || !seenHeld || paintedWhileHeld ||
        !watched->isWidgetType())
        return false;
    QWidget* window = m_window();
    auto* widget = static_cast<QWidget*>(watched);
    // Holding is checked again because the answer may have been released since Look acted.
    if (window && (widget == window || window->isAncestorOf(widget)) && m_held.Holding()) {
        paintedWhileHeld = true;
        m_held.Release();
    }
    return false;
}

void ServerWaitTest::SetUp() {
    ProgramFolderTest::SetUp();
    // Hooks are reset on both sides of each test so one test's hooks never reach the next.
    GetShellHooks() = ShellHooks{};
}

void ServerWaitTest::TearDown() {
    GetShellHooks() = ShellHooks{};
    ProgramFolderTest::TearDown();
}

HeldServerTest::HeldServerTest()
    : server([this](const RecordedRequest&) { return held.Reply(); }, std::chrono::minutes(5)) {
    ConfigValue("HttpServer", server.Base(), true);
    dialog = std::make_unique<CServerDlg>();
    dialog->show();
}

QWidget* SettingButton(CMainFrame* frame) {
    return frame->ToolBar()->widgetForAction(frame->CommandAction(ID_SETTING));
}

HeldStartUp::HeldStartUp()
    : server([this](const RecordedRequest&) { return held.Reply(); }, std::chrono::minutes(5)) {
    ConfigValue("HttpServer", server.Base(), true);
    ShellHooks& hooks = GetShellHooks();
    hooks.offerUpdate = OfferUpdateAtStartup;
    hooks.programState = [] { return 2; };
    // Only counts runs, so ExpectWaitedAndThenTakesCommands can tell whether the click reached the
    // command.
    hooks.runSettingFlow = [this] { ++settingRuns; };
}

QWidget* HeldStartUp::MainWindow() {
    return GetMainFrame();
}

void HeldStartUp::Act(QWidget* mainWindow) {
    auto* frame = static_cast<CMainFrame*>(mainWindow);
    statusWhileHeld = frame->GetStatusText();
    // The Setting button: no command while start-up waits.
    QTest::mouseClick(SettingButton(frame), Qt::LeftButton);
}

void HeldStartUp::ExpectWaitedAndThenTakesCommands(const HeldRequestWatch& watch, std::size_t messages,
                                                   CMainFrame* frame) const {
    EXPECT_TRUE(watch.seenHeld);
    EXPECT_EQ(statusWhileHeld, TranslateText("ZhengZai_LianJie_WangLuo_FuWu_Qi_..."));
    EXPECT_EQ(settingRuns, 0);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(messages, 0u);
    EXPECT_EQ(watch.dialogsClosed, 0);

    QTest::mouseClick(SettingButton(frame), Qt::LeftButton);
    EXPECT_EQ(settingRuns, 1);
}
