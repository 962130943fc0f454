#pragma once
// The message box: one entry point for every message the program shows.
//
// PlatformMessageBox hands the request to the installed handler (the Qt dialog in the running program,
// a recorder in tests). With no handler it writes the message to standard error and answers with the
// default button, so code without a user interface never blocks.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The application title: the caption of a box that names none, and the program's name for the window
// system.
inline constexpr char kAppTitle[] = "Veldris.Net";

// Buttons (style & MB_TYPEMASK).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_TYPEMASK = 0xF;
// Icons (style & MB_ICONMASK).
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
// Default button (style & MB_DEFMASK).
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFMASK = 0xF00;
// Modality and placement.
inline constexpr unsigned MB_APPLMODAL = 0x0000;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned MB_TASKMODAL = 0x2000;
inline constexpr unsigned MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned MB_TOPMOST = 0x40000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxRequest {
    std::string text;    // system code page
    std::string caption; // system code page; empty means the application title
    unsigned style = MB_OK;
    void* owner = nullptr;     // the owner window (a QWidget* in the program), or none
    bool blankCaption = false; // the box shows no caption at all (not even the application title)
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// The answer ids of the style's buttons, in the order they are shown.
std::vector<int> MessageBoxButtons(unsigned style);
// The id of the style's default button.
int DefaultMessageBoxButton(unsigned style);

// The fallback without a handler: writes caption and text (as UTF-8) to standard error and returns the
// default button.
int StandardErrorMessageBox(const MessageBoxRequest& request);

// Shows a message and returns the id of the button that closed it.
int PlatformMessageBox(const std::string& text, const std::string& caption, unsigned style,
                       void* owner = nullptr);
int PlatformMessageBox(const MessageBoxRequest& request);

// Installs the handler for every later message (an empty function restores the standard-error fallback);
// returns the handler it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
