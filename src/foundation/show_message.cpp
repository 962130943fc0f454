#include "foundation/show_message.h"

#include "platform/message_box.h"

void ShowMessage(const std::string& text) {
    platform::PlatformMessageBox(text, "", platform::MB_OK, nullptr);
}
