// The character tables compiled into the program, as constant byte images.
#pragma once

#include <cstddef>

namespace romanisation {

struct TableBytes {
    const unsigned char* data;
    std::size_t size;
};

// Part 1 to 4 of the GBK pinyin table (GBK text, one "code TAB reading" line per character).
TableBytes GbkPinyinTableText(int part);
// Part 1 or 2 of the Big5 pinyin table (Big5 text of the same form).
TableBytes Big5PinyinTableText(int part);
// GBK-to-Big5 records of 4 bytes.
TableBytes GbkBig5Records();
// "syllable TAB Zhuyin" lines, UTF-8.
TableBytes ZhuyinPairsText();
// Big5 code list (2 bytes a code, then two zero bytes) and the Cantonese reading records.
TableBytes CantoneseCodeList();
TableBytes CantoneseReadingRecords();
// "main-scheme syllable TAB alternative syllable" lines, ASCII.
TableBytes CantoneseAltPairsText();

} // namespace romanisation
