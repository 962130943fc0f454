#pragma once
// Dialogs resized by their own size grip.

class QDialog;

namespace platform {

// Some window managers (openbox) draw a bar with two grips below every window the user may resize, a
// frame thicker at the bottom than at its sides; under a dialog's buttons it reads as a stray line. Once
// the window manager frames the dialog so, it is told that the dialog is not resized through its frame,
// and frames it with a plain border: the user resizes the dialog by its size grip in the corner, which
// resizes it from the program. Frames of the same width all round (other window managers) are left as
// they are, with their resizing.
void ResizeByOwnGripOnly(QDialog& dialog);

} // namespace platform
