// While the server holds a request, the window that waits for it stays painted and takes no command.
#include "foundation/translation.h"
#include "held_request_watch.h"
#include "platform/ui/qt_text.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"
#include "shell/veldris_app.h"
#include "update/ui/server_dialog.h"
#include "update/ui/update_startup.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

TEST_F(ServerWaitTest, StartUpWindowStaysPaintedWhileTheServerHoldsTheConfigurationRequest) {
    HeldStartUp startUp;
    HeldRequestWatch watch(startUp.held, HeldStartUp::MainWindow,
                           [&startUp](QWidget* frame) { startUp.Act(frame); });
    CVeldrisApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(watch.paintedWhileHeld);
    startUp.ExpectWaitedAndThenTakesCommands(watch, m_messages.Count(), app.GetMainWnd());
}

// Test and Recommend of the server dialog: the dialog stays painted and its Cancel does nothing until
// the answer is in; then each has its usual outcome.
TEST_F(ServerWaitTest, ServerDialogStaysPaintedWhileTheServerHoldsItsTest) {
    const struct {
        const char* button;
        std::function<void(CServerDlg&, const platform::ScopedMessageRecorder&)> check;
    } cases[] = {
        {"CeShi",
         [](CServerDlg&, const platform::ScopedMessageRecorder& messages) {
             ASSERT_EQ(messages.Count(), 1u);
             EXPECT_EQ(messages.Messages()[0].text, "Hello\r\n\r\n");
             EXPECT_EQ(messages.Messages()[0].caption, TranslateText("ChengGong_LianJie_Dao_FuWu_Qi"));
         }},
        {"TuiJian",
         [](CServerDlg& dialog, const platform::ScopedMessageRecorder& messages) {
             EXPECT_EQ(messages.Count(), 0u);
             EXPECT_EQ(dialog.ServerBox()->currentIndex(), 0);
         }},
    };
    for (const auto& c : cases) {
        m_messages.Clear();
        HeldServerTest exchange;
        CServerDlg& dialog = *exchange.dialog;
        HeldRequestWatch watch(
            exchange.held, [&dialog] { return static_cast<QWidget*>(&dialog); },
            [](QWidget* window) {
                QTest::mouseClick(static_cast<CServerDlg*>(window)->Button("QuXiao"), Qt::LeftButton);
            });
        QTest::mouseClick(dialog.Button(c.button), Qt::LeftButton);
        EXPECT_TRUE(watch.seenHeld) << c.button;
        EXPECT_TRUE(watch.paintedWhileHeld) << c.button;
        EXPECT_TRUE(dialog.isVisible()) << c.button;
        EXPECT_EQ(watch.dialogsClosed, 0) << c.button;
        EXPECT_EQ(exchange.server.RequestCount(), 1u) << c.button;
        c.check(dialog, m_messages);
    }
}
