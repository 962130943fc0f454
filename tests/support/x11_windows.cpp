#include "x11_windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace test_x11 {
namespace {

Display* TheDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

Window Root() {
    return DefaultRootWindow(TheDisplay());
}

Atom AtomNamed(const char* name) {
    return XInternAtom(TheDisplay(), name, False);
}

// The 32-bit items of a window property (longs on the client side), empty when it is missing.
std::vector<unsigned long> Property(Window window, const char* name, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(TheDisplay(), window, AtomNamed(name), 0, 1024, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

Window WindowOf(const QWidget& widget) {
    return static_cast<Window>(widget.winId());
}

} // namespace

std::vector<unsigned long> StackingOrder() {
    return Property(Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

bool IsAbove(const QWidget& a, const QWidget& b) {
    const std::vector<unsigned long> order = StackingOrder();
    const auto where = [&order](const QWidget& w) {
        return std::find(order.begin(), order.end(), WindowOf(w));
    };
    return where(a) != order.end() && where(b) != order.end() && where(a) > where(b);
}

std::vector<std::string> AllowedActions(const QWidget& window) {
    std::vector<std::string> names;
    for (unsigned long atom : Property(WindowOf(window), "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
        char* name = XGetAtomName(TheDisplay(), static_cast<Atom>(atom));
        if (name != nullptr) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

std::optional<MotifHints> MotifHintsOf(const QWidget& window) {
    const std::vector<unsigned long> items =
        Property(WindowOf(window), "_MOTIF_WM_HINTS", AtomNamed("_MOTIF_WM_HINTS"));
    if (items.size() < 3)
        return std::nullopt;
    return MotifHints{items[0], items[1], items[2]};
}

std::optional<FrameExtents> FrameOf(const QWidget& window) {
    const std::vector<unsigned long> items = Property(WindowOf(window), "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (items.size() < 4)
        return std::nullopt;
    return FrameExtents{static_cast<int>(items[0]), static_cast<int>(items[1]), static_cast<int>(items[2]),
                        static_cast<int>(items[3])};
}

namespace {

// The window's own area in root window coordinates.
std::optional<QRect> ClientOnScreen(const QWidget& window) {
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(TheDisplay(), WindowOf(window), &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(TheDisplay(), WindowOf(window), root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return QRect(x, y, static_cast<int>(width), static_cast<int>(height));
}

} // namespace

std::optional<QRect> FrameOnScreen(const QWidget& window) {
    const std::optional<FrameExtents> frame = FrameOf(window);
    const std::optional<QRect> client = ClientOnScreen(window);
    if (!frame || !client)
        return std::nullopt;
    return client->adjusted(-frame->left, -frame->top, frame->right, frame->bottom);
}

bool IsWhereQtPutIt(const QWidget& window) {
    const std::optional<QRect> client = ClientOnScreen(window);
    return client && *client == window.geometry();
}

QRect WorkArea() {
    const std::vector<unsigned long> items = Property(Root(), "_NET_WORKAREA", XA_CARDINAL);
    if (items.size() >= 4)
        return QRect(static_cast<int>(items[0]), static_cast<int>(items[1]), static_cast<int>(items[2]),
                     static_cast<int>(items[3]));
    Screen* screen = DefaultScreenOfDisplay(TheDisplay());
    return QRect(0, 0, WidthOfScreen(screen), HeightOfScreen(screen));
}

void Minimise(const QWidget& window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = WindowOf(window);
    event.xclient.message_type = AtomNamed("WM_CHANGE_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = IconicState;
    XSendEvent(TheDisplay(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(TheDisplay());
}

bool IsShownNormally(const QWidget& window) {
    const Atom state = AtomNamed("WM_STATE");
    const std::vector<unsigned long> items = Property(WindowOf(window), "WM_STATE", state);
    return !items.empty() && items[0] == NormalState;
}

bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 180000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

} // namespace test_x11
