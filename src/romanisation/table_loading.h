// Shared steps of the table loaders and converters.
#pragma once

#include "foundation/byte_buffer.h"
#include "romanisation/embedded_tables.h"
#include "romanisation/text_map.h"

#include <functional>
#include <string>

namespace romanisation {

// Sets the buffer's length to the image's size rounded up to a multiple of four and copies the
// image, zero-filling the rest. Nothing is written when the buffer cannot grow.
void FillBufferWithTable(CByteBuffer& buffer, TableBytes table);

// Splits the buffer's text (up to its first zero byte) into CR LF lines and stores, for every line,
// map[its first two bytes] = the line from its fourth byte on.
void AddCodeReadingLines(const CByteBuffer& buffer, CTextMap& map);

// Copies the text, replacing every two-byte unit that the map holds by its value. A byte below 0x80
// is copied alone; any other byte and the byte after it form a unit (a last byte stands alone).
// When the work copy cannot be allocated the text is returned unchanged.
std::string ReplaceUnits(const std::string& text, const CTextMap& map);

// Calls pair(key, value) for every "key TAB value" line of a LF-separated text (UTF-8 or ASCII).
void ForEachPairLine(TableBytes text,
                     const std::function<void(const std::string&, const std::string&)>& pair);

} // namespace romanisation
