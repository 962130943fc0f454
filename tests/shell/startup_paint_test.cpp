// Start-up shows the main window, painted, before it waits for the server.
#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "foundation/translation.h"
#include "shell/main_frame.h"
#include "shell/veldris_app.h"
#include "shell_test_support.h"

namespace {

// Counts paint events of the main window and the widgets inside it.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees every object's events through qApp, so it counts only while the main
        // frame exists and only for the frame and its children.
        if (event->type() == QEvent::Paint && GetMainFrame() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == GetMainFrame() || GetMainFrame()->isAncestorOf(widget))
                ++paints;
        }
        // Returning false lets each paint event go on to its widget.
        return false;
    }
};

class StartupPaintTest : public ShellStateTest {};

TEST_F(StartupPaintTest, MainWindowIsPaintedBeforeTheServerIsAsked) {
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    bool exposed = false;
    int paintsBeforeRequest = 0;
    std::string statusDuringRequest;
    // The hook runs at the point the server is asked, so it records what the window shows at that
    // moment.
    GetShellHooks().offerUpdate = [&] {
        exposed = GetMainFrame()->windowHandle() && GetMainFrame()->windowHandle()->isExposed();
        paintsBeforeRequest = counter.paints;
        statusDuringRequest = GetMainFrame()->GetStatusText();
        return true;
    };
    {
        // The block destroys the app before the filter is removed and the results are checked.
        CVeldrisApp app;
        ASSERT_TRUE(app.InitInstance());
    }
    qApp->removeEventFilter(&counter);
    EXPECT_TRUE(exposed);
    EXPECT_GT(paintsBeforeRequest, 0);
    // During the request the status bar shows the connecting text.
    EXPECT_EQ(statusDuringRequest, TranslateText("ZhengZai_LianJie_WangLuo_FuWu_Qi_..."));
}

} // namespace
