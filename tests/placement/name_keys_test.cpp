#include "placement/name_keys.h"

#include "placement/fuzzy_pinyin.h"

#include "foundation/config_store.h"

#include <gtest/gtest.h>

namespace {

// GBK names.
const std::string kZhangSan = "\xD5\xC5\xC8\xFD";  // pinyin ZhangSan
const std::string kZhangSan2 = "\xD5\xC2\xC8\xFD"; // another character, also ZhangSan
const std::string kZhangShan = "\xD5\xC5\xC9\xBD"; // ZhangShan
const std::string kWangMing = "\xCD\xF5\xC3\xF7";  // WangMing
const std::string kHuangMing = "\xBB\xC6\xC3\xF7"; // HuangMing
const std::string kChenDaWen = "\xB3\xC2\xB4\xF3\xCE\xC4";

std::string Key(const std::string& name, int mode, int languageMode = 1) {
    return BuildNameKey(name, mode, languageMode).value_or("<none>");
}

TEST(NameKeysTest, ModesOfSimplifiedSystems) {
    for (const FuzzyPinyinRule& rule : FuzzyPinyinRules())
        ConfigValue(FuzzyPinyinRuleKey(rule), rule.defaultValue, true);
    EXPECT_EQ(Key(kZhangSan, 0), kZhangSan);
    EXPECT_EQ(Key(kZhangSan, 1), kZhangSan);
    EXPECT_EQ(Key(kZhangSan, 2), "ZhangSan");
    EXPECT_EQ(Key(kZhangSan2, 2), "ZhangSan");
    EXPECT_EQ(Key(kZhangShan, 2), "ZhangShan");
    EXPECT_EQ(Key(kZhangShan, 3), Key(kZhangSan, 3));
    EXPECT_EQ(Key(kWangMing, 3), "HuanMin");
    EXPECT_EQ(Key(kHuangMing, 3), "HuanMin");
    EXPECT_EQ(Key(kChenDaWen, 4), "CantDaiMant");
    EXPECT_EQ(Key("Tom Lee", 2), "TomLee");
    EXPECT_EQ(Key(kZhangSan, 5), "<none>");
    EXPECT_EQ(Key(kZhangSan, -1), "<none>");
}

TEST(NameKeysTest, FuzzyPinyinOfTraditionalSystemsIsTheZhuyinKey) {
    const std::string big5Name = "\xB3\xAF\xA4\x6A\xA4\xE5";
    EXPECT_EQ(Key(big5Name, 3, 2), Key(big5Name, 2, 2));
    EXPECT_NE(Key(big5Name, 2, 2), big5Name);
}

} // namespace
