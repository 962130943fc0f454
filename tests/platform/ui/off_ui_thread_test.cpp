#include "platform/ui/off_ui_thread.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using platform::RunOffUiThread;

namespace {

// A work that waits until the test opens the gate; the limit is reached only when nothing ever opens it.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(3), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Calls onPaint at each paint event of the watched widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget& widget, std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_onPaint();
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

// A window with a button and a text field, shown.
struct TestWindow {
    TestWindow() {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Go"), &window);
        edit = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(edit);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }
    // What the window system sends when the user clicks the window's close box (sendEvent would make it
    // the program's own).
    void CloseBox() {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(window.windowHandle(), &close);
    }
    QWidget window;
    QPushButton* button;
    QLineEdit* edit;
    int clicks = 0;
};

using OffUiThreadTest = ::testing::Test;

} // namespace

// The work lets go only when the window has been painted meanwhile: a timer started before the wait runs
// during it and asks for the paint.
TEST_F(OffUiThreadTest, TheWindowPaintsAndTimersRunWhileTheWorkWaits) {
    TestWindow test;
    Gate gate;
    bool waiting = false;
    bool paintedDuringWork = false;
    PaintWatch watch(test.window, [&] {
        if (waiting) {
            paintedDuringWork = true;
            gate.Open();
        }
    });
    QTimer::singleShot(0, [&] {
        waiting = true;
        test.window.update();
    });
    bool opened = false;
    RunOffUiThread([&] { opened = gate.Wait(); });
    waiting = false;
    EXPECT_TRUE(opened);
    EXPECT_TRUE(paintedDuringWork);
}

// Clicks, typing and the close box do nothing while the work runs, and act again afterwards.
TEST_F(OffUiThreadTest, UserInputIsDroppedWhileTheWorkRuns) {
    TestWindow test;
    Gate gate;
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(test.button, Qt::LeftButton);
        QTest::keyClicks(test.edit, QStringLiteral("abc"));
        test.CloseBox();
        gate.Open();
    });
    bool opened = false;
    RunOffUiThread([&] { opened = gate.Wait(); });
    EXPECT_TRUE(opened) << "the input came while the work ran";
    EXPECT_EQ(test.clicks, 0);
    EXPECT_EQ(test.edit->text(), QString());
    EXPECT_TRUE(test.window.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QTest::mouseClick(test.button, Qt::LeftButton);
    QTest::keyClicks(test.edit, QStringLiteral("abc"));
    EXPECT_EQ(test.clicks, 1);
    EXPECT_EQ(test.edit->text(), QStringLiteral("abc"));
    test.CloseBox();
    EXPECT_FALSE(test.window.isVisible());
}

// On the user-interface thread the work runs on another thread, elsewhere in place; what it throws
// comes back to the caller.
TEST_F(OffUiThreadTest, WhereTheWorkRunsAndWhatItThrows) {
    std::thread::id ranOn;
    RunOffUiThread([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id());

    std::thread::id caller;
    std::thread other([&] {
        caller = std::this_thread::get_id();
        RunOffUiThread([&ranOn] { ranOn = std::this_thread::get_id(); });
    });
    other.join();
    EXPECT_EQ(ranOn, caller);

    EXPECT_THROW(RunOffUiThread([] { throw std::runtime_error("failed"); }), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    TestWindow test;
    QTest::mouseClick(test.button, Qt::LeftButton);
    EXPECT_EQ(test.clicks, 1) << "input passes again after a failed work";
}
