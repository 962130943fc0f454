// Big5 text to Cantonese romanisation, in the main scheme or the alternative (Jyutping) scheme.
#pragma once

#include "foundation/byte_buffer.h"
#include "romanisation/text_map.h"

#include <string>

// Sizes of the reading table: records of four slots of six bytes; a slot holds one zero-terminated
// reading (or six zero bytes).
inline constexpr int kCantoneseRecordSize = 24;
inline constexpr int kCantoneseSlotSize = 6;

// Builds the Big5 code index into the buffer: 65,536 32-bit entries; entry lead + 256 * trail holds
// the ordinal of that code in the code list (the number of its reading record), or -1.
void BuildBig5OrdinalTable(CByteBuffer& index);
// Sets the buffer to the Cantonese reading table.
void FillCantoneseTable(CByteBuffer& buffer);
// Puts the main-scheme -> alternative-scheme syllable pairs into the map.
void FillCantoneseAltMap(CTextMap& map);
// The alternative form of a main-scheme syllable, or the syllable itself when it has none.
std::string LookupCantoneseAlt(const std::string& syllable);

// Every listed Big5 character becomes its first reading ("陳大文" -> "CantDaiMant"), or with
// alternative set that reading's alternative form ("CanDaaiMan"); everything else is copied.
std::string Big5ToCantonese(std::string text, bool alternative);
