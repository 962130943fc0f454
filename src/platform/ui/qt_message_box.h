#pragma once
// The message box as a Qt dialog.

namespace platform {

// Routes every PlatformMessageBox to a modal QMessageBox on the user-interface thread. A call from another
// thread is posted to the user-interface thread and waits there for the answer (that thread must not be
// blocked waiting for the caller). A box without caption shows the application title "Veldris.Net".
// Without a QApplication the standard-error fallback answers. Call after the QApplication exists.
void InstallQtMessageBoxHandler();

} // namespace platform
