#include "placement/fuzzy_pinyin.h"

#include "foundation/config_store.h"

#include <gtest/gtest.h>

namespace {

void SetAllRules(const char* value) {
    for (const FuzzyPinyinRule& rule : FuzzyPinyinRules())
        ConfigValue(FuzzyPinyinRuleKey(rule), value, true);
}

void SetDefaults() {
    for (const FuzzyPinyinRule& rule : FuzzyPinyinRules())
        ConfigValue(FuzzyPinyinRuleKey(rule), rule.defaultValue, true);
}

TEST(FuzzyPinyinTest, DefaultRules) {
    SetDefaults();
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"ZhangSan", "ZanSan"},   {"HuangFeng", "HuanFen"}, {"WangMing", "HuanMin"},
        {"NiNa", "NiNa"}, {"XiangGang", "XianGan"}, {"Fang", "Fan"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(NormalizeFuzzyPinyin(input), expected) << input;
}

TEST(FuzzyPinyinTest, EveryRuleOn) {
    SetAllRules("Y");
    EXPECT_EQ(NormalizeFuzzyPinyin("FangWang"), "HanHuan");
    EXPECT_EQ(NormalizeFuzzyPinyin("ZhiChiShiRiLi"), "ZiCiSiLiLi");
    EXPECT_EQ(NormalizeFuzzyPinyin("NingNing"), "LinLin");
    // Initial rules act on upper-case letters only.
    EXPECT_EQ(NormalizeFuzzyPinyin("azhun"), "azhun");
    SetDefaults();
}

TEST(FuzzyPinyinTest, RuleSevenAloneTurnsFIntoHu) {
    SetDefaults();
    ConfigValue("MoHu_PinYin__f,hu", "Y", true);
    EXPECT_EQ(NormalizeFuzzyPinyin("Fang"), "Huan");
    SetDefaults();
}

TEST(FuzzyPinyinTest, OnlyAnExactYSwitchesARuleOn) {
    SetAllRules("y");
    EXPECT_EQ(NormalizeFuzzyPinyin("ZhangSan"), "ZhangSan");
    SetDefaults();
}

TEST(FuzzyPinyinTest, MatchesNeverStartInsideATwoByteCharacter) {
    SetDefaults();
    // 0xB0 0x5A: a GBK character whose second byte is "Z"; followed by "hang".
    EXPECT_EQ(NormalizeFuzzyPinyin("\xB0Zhang"), "\xB0Zhan");
    EXPECT_EQ(NormalizeFuzzyPinyin("\xB0"
                                   "ZhZhang"),
              "\xB0ZhZan");
}

} // namespace
