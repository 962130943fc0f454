// Fuzzy pinyin: eleven switchable rules that make sounds many speakers do not tell apart equal in a
// capitalised, toneless pinyin text.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

struct FuzzyPinyinRule {
    const char* label;                                             // also its translation key
    const char* defaultValue;                                      // "Y" on, "N" off
    std::vector<std::pair<const char*, const char*>> replacements; // old by new, in order
    const char* traditionalLabel; // check-box text in language mode 2 (UTF-8)
};

// The rules in the order they are applied.
const std::array<FuzzyPinyinRule, 11>& FuzzyPinyinRules();

// Configuration key of a rule's switch.
std::string FuzzyPinyinRuleKey(const FuzzyPinyinRule& rule);

// The text with the replacements of every switched-on rule applied (rules read from the configuration).
std::string NormalizeFuzzyPinyin(std::string text);
