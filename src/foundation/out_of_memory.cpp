#include "foundation/out_of_memory.h"

#include "foundation/text_store/foundation.h"
#include "platform/message_box.h"

void ShowOutOfMemory() {
    platform::PlatformMessageBox(textstore::kOutOfMemoryMessage, "", platform::MB_OK);
}
