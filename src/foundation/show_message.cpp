#include "foundation/show_message.h"

#include "platform/message_box.h"

void ShowMessage(const std::string& text) {
    platform::MessageBoxRequest request{text, "", platform::MB_OK, nullptr};
    request.blankCaption = true;
    platform::PlatformMessageBox(request);
}
