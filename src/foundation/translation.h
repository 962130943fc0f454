// Translation of key texts into display texts in the code page of the language mode.
#pragma once

#include <string>
#include <unordered_map>

// Key text -> display text; keys compare byte for byte.
using TranslationMap = std::unordered_map<std::string, std::string>;

// The display text of key (GBK in language modes 1 and 3, Big5 in mode 2), or a copy of key when the
// table holds no pair for it. The table is built on the first call and only read afterwards, so calls
// from any thread are safe.
std::string TranslateText(const std::string& key);

// map[key] = text, adding the entry or replacing the text already stored under key.
void SetTranslation(TranslationMap& map, const std::string& key, const std::string& text);

// Puts every pair of the UI text table into map: the Traditional texts in Big5 in language mode 2,
// the Simplified texts in GBK otherwise.
void FillTranslationTable(TranslationMap& map);

// Builds the process-wide table again for the current language mode. Tests only.
void RebuildTranslationTableForTesting();
