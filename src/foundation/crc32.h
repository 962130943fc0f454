// CRC-32 (ISO 3309 / IEEE 802.3, reflected polynomial 0xEDB88320).
#pragma once

#include <cstdint>
#include <string>

// CRC-32 of length bytes; 0 for no bytes.
std::uint32_t Crc32(const void* bytes, int length);
// CRC-32 of the bytes of the text.
std::uint32_t TextCrc32(const std::string& text);
