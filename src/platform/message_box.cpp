/*
 * Sends every message box through one handler, which is kept in a mutex-guarded function-local
 * store. Without a handler, the message goes to a standard-error writer that answers with the
 * style's default button. The button lists and the default button are read from the style bits,
 * and both PlatformMessageBox overloads end up in the request form.
 */
#include "platform/message_box.h"

#include "platform/codepage.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct HandlerStore {
    std::mutex mutex;
    MessageBoxHandler handler;
};

HandlerStore& Store() {
    static HandlerStore store;
    return store;
}

} // namespace

std::vector<int> MessageBoxButtons(unsigned style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultMessageBoxButton(unsigned style) {
    std::vector<int> buttons = MessageBoxButtons(style);
    // The default-button field is bits 8-11, so MB_DEFBUTTON2 (0x100) gives index 1. An index past
    // the style's buttons falls back to the first: MB_DEFBUTTON3 with MB_YESNO gives IDYES.
    std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int PlatformMessageBox(const std::string& text, const std::string& caption, unsigned style, void* owner) {
    return PlatformMessageBox(MessageBoxRequest{text, caption, style, owner});
}

int PlatformMessageBox(const MessageBoxRequest& request) {
    MessageBoxHandler handler;
    {
        // The handler is copied under the lock and called after the lock is released. A handler
        // that shows a box itself or installs another handler therefore does not block on this
        // non-recursive mutex.
        std::lock_guard lock(Store().mutex);
        handler = Store().handler;
    }
    return handler ? handler(request) : StandardErrorMessageBox(request);
}

int StandardErrorMessageBox(const MessageBoxRequest& request) {
    std::string title = request.blankCaption      ? std::string()
                        : request.caption.empty() ? std::string(kAppTitle)
                                                  : CodePageTextWithPathsToUtf8(request.caption);
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), CodePageTextWithPathsToUtf8(request.text).c_str());
    return DefaultMessageBoxButton(request.style);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(Store().mutex);
    // After the swap, the parameter holds the replaced handler, which is then returned.
    std::swap(Store().handler, handler);
    return handler;
}

} // namespace platform
