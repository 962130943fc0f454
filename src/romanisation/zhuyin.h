// Zhuyin of pinyin syllables and of Big5 text.
#pragma once

#include "romanisation/big5_pinyin.h"
#include "romanisation/text_map.h"

#include <string>

// Puts the syllable -> Zhuyin pairs into the map; the Zhuyin is in the system code page.
void FillZhuyinMap(CTextMap& map);
// Zhuyin of one capitalised toneless syllable ("Zhang"); empty when the map has no such key.
std::string LookupZhuyin(const std::string& syllable);

// Every two-byte character whose pinyin (through the process-wide Big5ToPinyin) has a Zhuyin becomes
// that Zhuyin; other characters and bytes below 0x80 are copied.
std::string Big5ToZhuyin(std::string text);
// The same through a given pinyin converter.
std::string Big5ToZhuyin(const CBig5PinyinConverter& pinyin, const std::string& text);

// Cuts a pinyin text before each capital letter and replaces each piece that has a Zhuyin by it.
std::string PinyinToZhuyin(std::string text);
