// GBK text to capitalised toneless pinyin, with the custom pinyin file of Simplified systems.
#pragma once

#include "foundation/byte_buffer.h"
#include "romanisation/pinyin_converter.h"
#include "romanisation/text_map.h"

#include <string>

// Puts part 1 to 4 of the GBK pinyin table into the buffer (text, zero bytes after it).
void FillPinyinTablePart(int part, CByteBuffer& buffer);
// Fills the map from the four parts of the GBK pinyin table: key the two bytes of a GBK character,
// value its reading.
void LoadPinyinTable(CTextMap& map);

// The key of a GBK text: custom words replaced first (language mode 1), then every character of the
// table by its reading ("张三" -> "ZhangSan"); other bytes and characters are copied. Built on the
// first call from the program folder and the language mode, then kept for the process.
std::string GbkToPinyin(std::string text);

// The converter behind GbkToPinyin, built for a given program folder and language mode; its custom file
// (GBK) is the custom pinyin file.
class CGbkPinyinConverter : public CPinyinConverter {
public:
    // Loads the table and, in language mode 1, reads the custom pinyin file of programDir or, when it
    // is missing, writes the default file and uses the built-in entry.
    CGbkPinyinConverter(std::string programDir, int languageMode);
};
