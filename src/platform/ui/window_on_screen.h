#pragma once
// Keeps a top-level window, its window manager's frame included, inside the available area of its screen
// (the screen without the desktop's panels).

class QSize;
class QWidget;

namespace platform {

// The largest size the window may take so that it fits its screen's available area with its frame.
QSize LargestSizeOnScreen(const QWidget& window);

// Makes a window that is wider or taller than LargestSizeOnScreen that size (not below its minimum size) and
// moves it so that its frame lies inside the available area, as far as the window's size allows.
void FitWindowOnScreen(QWidget& window);

// FitWindowOnScreen each time the window is shown, again once the window manager has framed and placed it.
void KeepWindowOnScreen(QWidget& window);

} // namespace platform
