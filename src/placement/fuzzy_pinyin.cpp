#include "placement/fuzzy_pinyin.h"

#include "foundation/config_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "placement/text_helpers.h"

const std::array<FuzzyPinyinRule, 11>& FuzzyPinyinRules() {
    static const std::array<FuzzyPinyinRule, 11> rules = {{
        {"zh,z", "Y", {{"Zh", "Z"}}, "ㄓ,ㄗ(zh,z)"},
        {"ch,c", "Y", {{"Ch", "C"}}, "ㄔ,ㄘ(ch,c)"},
        {"sh,s", "Y", {{"Sh", "S"}}, "ㄕ,ㄙ(sh,s)"},
        {"n,l", "N", {{"N", "L"}}, "ㄋ,ㄌ(n,l)"},
        {"r,l", "N", {{"R", "L"}}, "ㄖ,ㄌ(r,l)"},
        {"f,h", "N", {{"F", "H"}}, "ㄈ,ㄏ(f,h)"},
        {"f,hu", "N", {{"F", "Hu"}}, "ㄈ,ㄏㄨ(f,hu)"},
        {"wang,huang", "Y", {{"Wang", "Huang"}}, "ㄨㄤ,ㄏㄨㄤ(wang,huang)"},
        {"an,ang", "Y", {{"ang", "an"}, {"Ang", "An"}}, "ㄢ,ㄤ(an,ang)"},
        {"en,eng", "Y", {{"eng", "en"}, {"Eng", "En"}}, "ㄣ,ㄥ(en,eng)"},
        {"in,ing", "Y", {{"ing", "in"}}, "ㄧㄣ,ㄧㄥ(in,ing)"},
    }};
    return rules;
}

std::string FuzzyPinyinRuleKey(const FuzzyPinyinRule& rule) {
    return std::string(textstore::kFuzzyRuleKeyPrefix) + rule.label;
}

std::string NormalizeFuzzyPinyin(std::string text) {
    for (const FuzzyPinyinRule& rule : FuzzyPinyinRules()) {
        if (ConfigValue(FuzzyPinyinRuleKey(rule), rule.defaultValue, false) != textstore::kYes)
            continue;
        for (const auto& [oldText, newText] : rule.replacements)
            text = ReplaceAllMultibyte(text, oldText, newText);
    }
    return text;
}
