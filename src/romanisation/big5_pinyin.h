// Big5 text to capitalised toneless pinyin, with the custom file of Traditional systems.
#pragma once

#include "foundation/byte_buffer.h"
#include "romanisation/pinyin_converter.h"
#include "romanisation/text_map.h"

#include <string>

// Put part 1 (codes up to CD4C) or part 2 of the Big5 pinyin table into the buffer: its text,
// followed by zero bytes up to a multiple of four bytes.
void FillBig5PinyinTablePart1(CByteBuffer& buffer);
void FillBig5PinyinTablePart2(CByteBuffer& buffer);
// Fills the map from both parts: key the two bytes of a Big5 character, value its reading.
void LoadBig5PinyinTable(CTextMap& map);

// Pinyin of a Big5 text ("陳大文" -> "ChenDaWen"): custom words replaced first (language mode 2),
// then every character of the table by its reading. Built on the first call, kept for the process.
std::string Big5ToPinyin(std::string text);

// Names and default content of the Traditional custom file, all in the system code page.
struct CustomPinyinFileTexts {
    std::string fileName;
    std::string keysSection;   // section whose words are listed
    std::string valuesSection; // section whose values are read
    std::string defaultContent;
};
// The texts through the translation table, as the process-wide converter uses them.
CustomPinyinFileTexts TranslatedCustomPinyinFileTexts();

// The converter behind Big5ToPinyin, built for a given program folder and language mode.
class CBig5PinyinConverter : public CPinyinConverter {
public:
    // Loads the table and, in language mode 2, reads the custom file of programDir, writing it with
    // its default content first when it is missing.
    CBig5PinyinConverter(std::string programDir, int languageMode, const CustomPinyinFileTexts& texts);
};

// The process-wide converter that Big5ToPinyin uses.
const CBig5PinyinConverter& ProcessBig5PinyinConverter();
