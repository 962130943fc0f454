// The message box on a real X server with a window manager: it becomes the active window, so that the
// user's keys reach it.
#include "platform/message_box.h"
#include "platform/ui/qt_message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace platform;

namespace {

TEST(MessageBoxWindowTest, BoxBecomesTheActiveWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    InstallQtMessageBoxHandler();
    bool active = false;
    QElapsedTimer waited;
    waited.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The window manager activates the box some time after it is mapped; a busy machine may take
        // seconds.
        active = QApplication::activeWindow() == box;
        if (active || waited.elapsed() > 60000)
            box->button(QMessageBox::Ok)->click();
    });
    timer.start(10);
    EXPECT_EQ(PlatformMessageBox("active", "Caption", MB_OK), IDOK);
    EXPECT_TRUE(active);
    SetMessageBoxHandler({});
}

} // namespace
