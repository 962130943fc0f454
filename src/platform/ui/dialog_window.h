#pragma once
// Where a dialog sits and what frame it has.

class QDialog;
class QWidget;

namespace platform {

// The parent for a dialog opened now: the active modal window when one is up, else owner. A dialog owned by
// the main window while the placement window (or any other modal window) is up would otherwise come up with
// the main window in front of that window and hide it until the dialog closes.
QWidget* DialogParent(QWidget* owner = nullptr);

enum class DialogSize { kFixed, kResizable };

// Sets up a dialog's window before it is first shown (from its constructor): its parent becomes
// DialogParent(its parent), and it gets the frame of a dialog box, a caption with a close button and no
// minimise, maximise or help button. A fixed dialog keeps the size it is shown with (at least the one its
// contents need), so that window managers that offer maximising every window the user can resize offer
// none here. Window managers that give every window a minimise button anyway (openbox) can hide a dialog
// that way while its owner waits for it: such a dialog comes back at once. A resizable dialog with a size
// grip is resized by that grip alone where the window manager would draw a resize bar below it
// (ResizeByOwnGripOnly).
void SetUpDialogWindow(QDialog* dialog, DialogSize size = DialogSize::kFixed);

} // namespace platform
