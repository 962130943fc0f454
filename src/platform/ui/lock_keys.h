#pragma once
// The state of the Caps Lock, Num Lock and Scroll Lock keys as the windowing system tells it.

#include <optional>

namespace platform {

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The keyboard's lock indicators on an X11 display; nothing where the windowing system does not tell
// them (other platforms, offscreen runs).
std::optional<LockKeyState> ReadLockKeys();

} // namespace platform
