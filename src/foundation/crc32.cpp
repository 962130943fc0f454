#include "foundation/crc32.h"

#include <zlib.h>

std::uint32_t Crc32(const void* bytes, int length) {
    if (!bytes || length <= 0)
        return 0;
    return static_cast<std::uint32_t>(
        crc32_z(0L, static_cast<const Bytef*>(bytes), static_cast<z_size_t>(length)));
}

std::uint32_t TextCrc32(const std::string& text) {
    return Crc32(text.data(), static_cast<int>(text.size()));
}
