#include "foundation/out_of_memory.h"

#include <new>

#include "foundation/show_message.h"
#include "foundation/text_store/foundation.h"

void ShowOutOfMemory() {
    ShowMessage(textstore::kOutOfMemoryMessage);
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
