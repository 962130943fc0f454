// GBK text to Big5, character by character through the GBK-to-Big5 table.
#pragma once

#include "foundation/byte_buffer.h"
#include "romanisation/text_map.h"

#include <string>

// Sets the buffer to the GBK-to-Big5 table: records of 4 bytes (GBK lead, GBK trail, Big5 lead,
// Big5 trail) ascending by GBK code. Nothing is written when the buffer cannot grow.
void FillGbkBig5Table(CByteBuffer& buffer);
// Fills the map (GBK character -> Big5 character) from the table.
void LoadGbkBig5Table(CTextMap& map);
// Every GBK character that the table lists becomes its Big5 character ("东" -> "東"); everything
// else is copied unchanged.
std::string GbkToBig5(std::string text);
