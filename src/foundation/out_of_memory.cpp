#include "foundation/out_of_memory.h"

#include "foundation/text_store/foundation.h"

#include <cstdio>

void ShowOutOfMemory() {
    std::fprintf(stderr, "%s\n", textstore::kOutOfMemoryMessage);
}
