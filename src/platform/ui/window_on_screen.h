#pragma once
// Keeps a top-level window, its window manager's frame included, inside the available area of its screen
// (the screen without the desktop's panels).

class QSize;
class QWidget;

namespace platform {

// The largest size the window may take so that it fits its screen's available area with its frame.
QSize LargestSizeOnScreen(const QWidget& window);

// Makes a window that is wider or taller than LargestSizeOnScreen that size (not below its minimum size) and
// moves it so that its frame lies inside the available area, as far as the window's size allows. True
// when it changed the window's size or place.
bool FitWindowOnScreen(QWidget& window);

// FitWindowOnScreen each time the window is shown or resized, and again as the window manager frames and
// places it.
void KeepWindowOnScreen(QWidget& window);

} // namespace platform
