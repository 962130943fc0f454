#include "platform/ui/frame_extents_watch.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xproto.h>

// After Qt: Xlib defines macros (None, Bool) that Qt headers use as names.
#include <X11/Xlib.h>

namespace platform {
namespace {

class FrameExtentsWatch : public QObject, public QAbstractNativeEventFilter {
public:
    FrameExtentsWatch(QWidget& window, unsigned long atom, std::function<void()> changed)
        : QObject(&window), m_window(window), m_atom(atom), m_changed(std::move(changed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~FrameExtentsWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        // winId() would create a native window: only a window that has one is looked at.
        if (property->atom == m_atom && m_window.testAttribute(Qt::WA_WState_Created) &&
            property->window == m_window.winId())
            // Called once Qt has taken in the event too, so that the window's frame margins are the new ones.
            QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget& m_window;
    unsigned long m_atom;
    std::function<void()> m_changed;
};

} // namespace

void WatchFrameExtents(QWidget& window, std::function<void()> changed) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr)
        return;
    const Atom atom = XInternAtom(x11->display(), "_NET_FRAME_EXTENTS", False);
    new FrameExtentsWatch(window, atom, std::move(changed));
}

} // namespace platform
