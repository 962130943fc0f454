#pragma once
// Notice of the window manager's frame around a window.

#include <functional>

class QWidget;

namespace platform {

// Calls changed (on the user-interface thread, once Qt has taken in the new widths) each time the window
// manager sets or changes the widths of the frame it puts around the top-level window (on X11,
// _NET_FRAME_EXTENTS). Framing a window moves no part of it that Qt reports, so Qt sends the window no event
// for it. Nothing is called on other platforms. The watch ends with the window.
void WatchFrameExtents(QWidget& window, std::function<void()> changed);

} // namespace platform
