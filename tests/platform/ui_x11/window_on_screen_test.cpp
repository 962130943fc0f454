// A window kept on the screen, on a real X server with a window manager: its frame stays inside the work
// area also when the window manager frames it after the window was fitted (a busy machine frames a window
// late), or frames it anew. A frame that grows on the right or at the bottom moves no part of the window
// that Qt reports, so Qt sends the window no event for it.
#include "dialog_checks.h"
#include "platform/ui/window_on_screen.h"
#include "x11_windows.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

// After Qt: Xlib defines macros (None, Bool) that Qt headers use as names.
#include <X11/Xlib.h>

namespace {

// Tells the window manager whether the user may resize the window (_MOTIF_WM_HINTS: every function, or
// every one but resizing, with every decoration). The window manager draws a resize handle below a window
// that may be resized.
void AllowResizing(const QWidget& window, bool allowed) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    constexpr long kFunctions = 1, kDecorations = 2, kAll = 1, kMove = 4, kClose = 32;
    const long values[5] = {kFunctions | kDecorations, allowed ? kAll : kMove | kClose, kAll, 0, 0};
    XChangeProperty(display, static_cast<Window>(window.winId()), hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 5);
    XCloseDisplay(display);
}

int FrameBottom(const QWidget& window) {
    const std::optional<test_x11::FrameExtents> extents = test_x11::FrameOf(window);
    return extents ? extents->bottom : -1;
}

TEST(WindowOnScreen, AWindowWhoseFrameGrowsInTheCornerOfTheScreenStaysInside) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QWidget window;
    window.resize(300, 200);
    platform::KeepWindowOnScreen(window);
    window.show();
    ASSERT_TRUE(test_x11::SettledFrame(window).has_value());
    const int handled = FrameBottom(window);
    AllowResizing(window, false);
    ASSERT_TRUE(test_x11::WaitFor([&] { return FrameBottom(window) >= 0 && FrameBottom(window) < handled; }))
        << "the window manager draws the same frame below a window that cannot be resized";
    ASSERT_TRUE(test_x11::SettledFrame(window).has_value());

    // In the bottom right corner of the work area.
    const QRect area = test_x11::WorkArea();
    const std::optional<QRect> before = test_x11::SettledFrame(window);
    ASSERT_TRUE(before.has_value());
    window.move(window.pos() + area.bottomRight() - before->bottomRight());
    const std::optional<QRect> cornered = test_x11::SettledFrame(window);
    ASSERT_TRUE(cornered.has_value());
    ASSERT_EQ(cornered->bottomRight(), area.bottomRight());

    AllowResizing(window, true);
    ASSERT_TRUE(test_x11::WaitFor([&] { return FrameBottom(window) == handled; }));
    test_x11::ExpectFrameInsideWorkArea(window);
}

} // namespace
