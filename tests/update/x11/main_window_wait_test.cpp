// The main window under a real X server with a window manager while the server holds the start-up
// request: another window that covered a part of it goes away and the main window draws that part again,
// it shows the "connecting" status, and it takes no command until the answer is in.
#include "foundation/translation.h"
#include "held_request_watch.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"
#include "shell/veldris_app.h"
#include "update/ui/update_startup.h"

#include <QGuiApplication>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// What another X client sees of a window: it covers a part of the window with a window of its own in a
// colour that the program never draws, takes the cover away, and looks whether the window has drawn
// that part again. The X server leaves an uncovered part as it was until the window's owner draws it.
class CoverWatch {
public:
    explicit CoverWatch(Window window) : m_display(XOpenDisplay(nullptr)), m_window(window) {}
    ~CoverWatch() {
        if (m_cover != 0)
            XDestroyWindow(m_display, m_cover);
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CoverWatch(const CoverWatch&) = delete;
    CoverWatch& operator=(const CoverWatch&) = delete;

    // Waits until the window is shown, then covers a part of its inside and waits until the screen shows
    // the cover there. False when either never happens.
    bool Cover() {
        if (m_display == nullptr || !WaitFor([this] { return Viewable(); }))
            return false;
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, m_window, &attributes);
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), attributes.width / 4,
                              attributes.height / 3, &m_x, &m_y, &child);
        m_width = attributes.width / 4;
        m_height = attributes.height / 4;
        XColor colour{};
        colour.red = 0xffff;
        colour.green = 0;
        colour.blue = 0xffff;
        XAllocColor(m_display, DefaultColormap(m_display, DefaultScreen(m_display)), &colour);
        m_colour = colour.pixel;
        XSetWindowAttributes cover{};
        cover.override_redirect = True;
        cover.background_pixel = m_colour;
        m_cover = XCreateWindow(m_display, DefaultRootWindow(m_display), m_x, m_y, m_width, m_height, 0,
                                CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                &cover);
        XMapRaised(m_display, m_cover);
        XSync(m_display, False);
        return WaitFor([this] { return CoverPixels() == m_width * m_height; });
    }

    void Uncover() {
        XUnmapWindow(m_display, m_cover);
        XSync(m_display, False);
    }

    // No pixel of the uncovered part shows the cover any more.
    bool Redrawn() { return CoverPixels() == 0; }

private:
    bool Viewable() {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, m_window, &attributes) != 0 &&
               attributes.map_state == IsViewable && attributes.width > 16 && attributes.height > 16;
    }

    // How many pixels of the covered part of the screen have the cover's colour.
    int CoverPixels() {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), m_x, m_y, m_width, m_height,
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return -1;
        int count = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                count += XGetPixel(image, x, y) == m_colour ? 1 : 0;
        XDestroyImage(image);
        return count;
    }

    // Waits for the condition up to three minutes, a limit that only a hang reaches.
    template <typename Condition> static bool WaitFor(Condition condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    Display* m_display;
    Window m_window;
    Window m_cover = 0;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    unsigned long m_colour = 0;
};

class MainWindowWaitX11 : public ServerWaitTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ServerWaitTest::SetUp();
    }
};

TEST_F(MainWindowWaitX11, UncoveredMainWindowIsDrawnAgainWhileTheServerHoldsTheStartUpRequest) {
    HeldStartUp startUp;
    HeldAnswer& held = startUp.held;
    std::atomic<unsigned long> mainWindow{0};
    GetShellHooks().offerUpdate = [&mainWindow] {
        mainWindow = static_cast<unsigned long>(GetMainFrame()->winId());
        return OfferUpdateAtStartup();
    };
    HeldRequestWatch watch(
        held, HeldStartUp::MainWindow, [&startUp](QWidget* frame) { startUp.Act(frame); },
        HeldRequestWatch::Release::ByTest);

    // Another client covers the main window once the request is held, uncovers it, and lets the request
    // go once the window has drawn itself again and the window's thread has acted, or once the hold ends.
    bool covered = false;
    bool redrawnWhileHeld = false;
    std::thread uncover([&] {
        if (!held.WaitUntilHolding())
            return;
        CoverWatch screen(static_cast<Window>(mainWindow.load()));
        covered = screen.Cover();
        if (covered) {
            screen.Uncover();
            while (held.Holding() && !(screen.Redrawn() && watch.seenHeld))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Redrawn now and, looked at after that, still held: drawn while the request was held.
            redrawnWhileHeld = screen.Redrawn() && held.Holding();
        }
        held.Release();
    });
    CVeldrisApp app;
    const bool started = app.InitInstance();
    uncover.join();
    ASSERT_TRUE(started);
    EXPECT_TRUE(covered);
    EXPECT_TRUE(redrawnWhileHeld);
    startUp.ExpectWaitedAndThenTakesCommands(watch, m_messages.Count(), app.GetMainWnd());
}

} // namespace
