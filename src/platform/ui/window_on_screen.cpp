#include "platform/ui/window_on_screen.h"

#include "platform/ui/frame_extents_watch.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {
namespace {

// The widths of the frame around the window; none while the window manager has not framed it.
QMargins FrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// The first coordinate at which a length fits inside [begin, begin + room), or begin when it cannot fit.
int Inside(int at, int length, int begin, int room) {
    return std::max(begin, std::min(at, begin + room - length));
}

// Fits the window after each show and each resize, each time the window manager frames it anew, and after
// the first moves that follow a show, a resize or a new frame (a bounded number, so that it never pushes
// against a window manager that places it otherwise). The window manager frames and places a window some time
// after Qt maps it, and carries out a move or resize some time after Qt asks for it, at times after reporting
// earlier places and sizes (which Qt takes for moves). The moves the user makes later, with the window
// manager, are left alone: a window dragged partly off the screen stays there.
class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window), m_window(window) {
        m_fit.setSingleShot(true);
        connect(&m_fit, &QTimer::timeout, this, [this] {
            if (m_window.isVisible())
                FitWindowOnScreen(m_window);
        });
        // A window fitted before the window manager framed it (a busy machine frames it late) lies inside
        // the area without its frame: it is fitted again with the frame, and the moves that follow are
        // watched as after a resize.
        WatchFrameExtents(window, [this] {
            m_movesToWatch = kMovesToWatch;
            m_fit.start(0);
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window)
            return false;
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            m_movesToWatch = kMovesToWatch;
            m_fit.start(0);
        } else if (event->type() == QEvent::Move && m_movesToWatch > 0) {
            --m_movesToWatch;
            m_fit.start(0);
        }
        return false;
    }

private:
    // More than a window manager reports between a request and carrying it out (framing, an earlier
    // place, the new place).
    static constexpr int kMovesToWatch = 8;

    QWidget& m_window;
    QTimer m_fit;
    int m_movesToWatch = 0;
};

} // namespace

QSize LargestSizeOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = FrameMargins(window);
    return screen->availableGeometry().size().shrunkBy(frame);
}

bool FitWindowOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return false;
    const QSize size = window.size().boundedTo(LargestSizeOnScreen(window)).expandedTo(window.minimumSize());
    const bool resized = size != window.size();
    if (resized)
        window.resize(size);
    // A top-level window's position is that of its frame.
    const QRect area = screen->availableGeometry();
    const QSize frame = size.grownBy(FrameMargins(window));
    const QPoint at(Inside(window.x(), frame.width(), area.left(), area.width()),
                    Inside(window.y(), frame.height(), area.top(), area.height()));
    const bool moved = at != window.pos();
    if (moved)
        window.move(at);
    return resized || moved;
}

void KeepWindowOnScreen(QWidget& window) {
    window.installEventFilter(new OnScreenKeeper(window));
}

} // namespace platform
