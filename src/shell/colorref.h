// Colours as the dialogs pass them: 0x00BBGGRR, and the conversion to and from QColor.
#pragma once

#include <QColor>
#include <cstdint>

using COLORREF = std::uint32_t;

#ifndef RGB
#define RGB(r, g, b)                                                                                         \
    (static_cast<COLORREF>(static_cast<std::uint8_t>(r)) |                                                   \
     (static_cast<COLORREF>(static_cast<std::uint8_t>(g)) << 8) |                                            \
     (static_cast<COLORREF>(static_cast<std::uint8_t>(b)) << 16))
#endif

inline QColor ToQColor(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// The system colours the controls start from, read from the application palette.
COLORREF SystemWindowColor();
COLORREF SystemWindowTextColor();
COLORREF SystemHighlightColor();
