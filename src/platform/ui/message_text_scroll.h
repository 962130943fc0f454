#pragma once
// A message box whose text is taller than its screen.

class QMessageBox;

namespace platform {

// Makes a message box (set up with its text, icon and buttons, not yet shown) fit the available area of its
// screen with the window manager's frame: a text too tall for that scrolls inside the box, so that the
// buttons stay visible whatever the text's length. A box that fits is left as it is.
void FitMessageTextOnScreen(QMessageBox& box);

} // namespace platform
