// Named texts and values of the foundation: messages, file and section names, keys and constants.
#pragma once

namespace textstore {

// Shown when a buffer cannot grow.
inline constexpr char kOutOfMemoryMessage[] = "Out of Memory.";

} // namespace textstore
