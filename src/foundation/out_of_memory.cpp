#include "foundation/out_of_memory.h"

#include <new>

#include "foundation/text_store/foundation.h"
#include "platform/message_box.h"

void ShowOutOfMemory() {
    platform::MessageBoxRequest request{textstore::kOutOfMemoryMessage, "", platform::MB_OK, nullptr};
    request.blankCaption = true;
    platform::PlatformMessageBox(request);
}

bool RunCatchingOutOfMemory(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        return false;
    }
}
