#include "placement/placement_messages.h"

#include "platform/message_box.h"

void ShowPlacementMessage(const std::string& text, const std::string& caption) {
    platform::PlatformMessageBox(text, caption, platform::MB_OK);
}
