#include "platform/ui/window_on_screen.h"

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

// Fits the window after each show, and after each move or resize until it has seen the window framed:
// the window manager frames and places a window some time after Qt maps it.
class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window), m_window(window) {
        m_fit.setSingleShot(true);
        connect(&m_fit, &QTimer::timeout, this, [this] {
            if (!m_window.isVisible())
                return;
            FitWindowOnScreen(m_window);
            if (!FrameMargins(m_window).isNull())
                m_settling = false;
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window)
            return false;
        if (event->type() == QEvent::Show)
            m_settling = true;
        if (event->type() == QEvent::Show ||
            (m_settling && (event->type() == QEvent::Move || event->type() == QEvent::Resize)))
            m_fit.start(0);
        return false;
    }

private:
    QWidget& m_window;
    QTimer m_fit;
    bool m_settling = false;
};

} // namespace

QSize LargestSizeOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = FrameMargins(window);
    return screen->availableGeometry().size().shrunkBy(frame);
}

void FitWindowOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return;
    const QSize size = window.size().boundedTo(LargestSizeOnScreen(window)).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    // A top-level window's position is that of its frame.
    const QRect area = screen->availableGeometry();
    const QSize frame = size.grownBy(FrameMargins(window));
    const QPoint at(Inside(window.x(), frame.width(), area.left(), area.width()),
                    Inside(window.y(), frame.height(), area.top(), area.height()));
    if (at != window.pos())
        window.move(at);
}

void KeepWindowOnScreen(QWidget& window) {
    window.installEventFilter(new OnScreenKeeper(window));
}

} // namespace platform
