/*
 * Tests the conversion of pinyin to Zhuyin: LookupZhuyin maps one capitalised syllable,
 * PinyinToZhuyin replaces the known capitalised pieces of a string, and Big5ToZhuyin goes from
 * Big5 characters through a CBig5PinyinConverter to Zhuyin. The expected texts are Big5 bytes made
 * from UTF-8 literals, which is why the fixture switches the code page around each test.
 */
#include "romanisation/zhuyin.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The Zhuyin map holds its texts in the system code page; these tests run as on a Traditional system.
class Zhuyin : public ::testing::Test {
protected:
    void SetUp() override { platform::SetSystemCodePage(platform::kCodePageBig5); }
    // GBK is set back after each test, so the Big5 setting does not reach tests that run after
    // this one.
    void TearDown() override { platform::SetSystemCodePage(platform::kCodePageGbk); }
};

// Only an exact, capitalised single syllable is found; lowercase input, two syllables run together
// and unit words such as Shike give an empty text.
TEST_F(Zhuyin, LookupFindsWholeCapitalisedSyllablesOnly) {
    const struct {
        const char* syllable;
        const char* zhuyin; // UTF-8, empty for a miss
    } cases[] = {
        {"Zhang", "ㄓㄤ"},
        {"San", "ㄙㄢ"},
        {"Zhi", "ㄓ"},
        {"Ri", "ㄖ"},
        {"Ju", "ㄐㄩ"},
        {"Xue", "ㄒㄩㄝ"},
        {"Lv", "ㄌㄩ"},
        {"Lue", "ㄌㄩㄝ"},
        {"Nve", "ㄋㄩㄝ"},
        {"Xiong", "ㄒㄩㄥ"},
        {"Zhong", "ㄓㄨㄥ"},
        {"Yi", "ㄧ"},
        {"Wu", "ㄨ"},
        {"Er", "ㄦ"},
        {"Ng", "ㄣ"},
        // Syllables that the fuzzy rules make out of common ones.
        {"Din", "ㄉㄧㄣ"},
        {"Tin", "ㄊㄧㄣ"},
        {"Ten", "ㄊㄣ"},
        {"Len", "ㄌㄣ"},
        {"zhang", ""},
        {"ZhangSan", ""},
        {"Shike", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupZhuyin(c.syllable), Big5(c.zhuyin)) << c.syllable;
}

TEST_F(Zhuyin, EveryReadingOfTheBig5TableExceptTheUnitWordsHasAZhuyin) {
    CTextMap readings;
    LoadBig5PinyinTable(readings);
    // The unit words are readings of more than one syllable, so no single Zhuyin exists for them.
    const std::set<std::string> units = {"Shike", "Qianke", "Haoke", "Gongfen", "Baike", "Gongli", "Qianwa"};
    for (const auto& [code, reading] : readings) {
        if (!units.count(reading)) {
            ASSERT_FALSE(LookupZhuyin(reading).empty()) << reading;
        }
    }
    CTextMap map;
    FillZhuyinMap(map);
    EXPECT_EQ(map.size(), 407u);
}

// Only capitalised pieces with a Zhuyin change: "Xyz3" and lowercase text stay as they are, and
// Big5 characters keep their two bytes.
TEST_F(Zhuyin, PinyinToZhuyinConvertsPieceByPiece) {
    const struct {
        std::string pinyin;
        std::string zhuyin;
    } cases[] = {
        {"", ""},
        {"ZhangSan", Big5("ㄓㄤㄙㄢ")},
        {"zhangsan", "zhangsan"},
        {"ZanSan", Big5("ㄗㄢㄙㄢ")},
        {"DinTin", Big5("ㄉㄧㄣㄊㄧㄣ")},
        {"ZhangXyz3", Big5("ㄓㄤ") + "Xyz3"},
        {"ab" + std::string("Li"), "ab" + Big5("ㄌㄧ")},
        {Big5("陳") + "Wen", Big5("陳ㄨㄣ")},
        // Characters without a pinyin row whose second byte is a capital letter stay whole.
        {Big5("划") + "Wen", Big5("划ㄨㄣ")},
        {Big5("万与"), Big5("万与")},
        {Big5("与") + "Li", Big5("与ㄌㄧ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinyinToZhuyin(c.pinyin), c.zhuyin) << c.pinyin;
}

TEST_F(Zhuyin, Big5ToZhuyinConvertsCharactersThroughTheirPinyin) {
    TempFolder folder;
    const CBig5PinyinConverter pinyin(folder.Dir(), 3, {});
    const struct {
        std::string text;
        std::string zhuyin;
    } cases[] = {
        {"", ""},
        {"ABC 12", "ABC 12"},
        {Big5("陳大文"), Big5("ㄔㄣㄉㄚㄨㄣ")},
        {Big5("張重慶"), Big5("ㄓㄤㄓㄨㄥㄑㄧㄥ")},
        {"A" + Big5("陳"), "A" + Big5("ㄔㄣ")},
        {Big5("儿兙"), Big5("儿兙")}, // no row; a two-syllable reading
        {Big5("略虐"), Big5("ㄌㄩㄝㄋㄩㄝ")},
        {Big5("陳") + "\xB3", Big5("ㄔㄣ") + "\xB3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Big5ToZhuyin(pinyin, c.text), c.zhuyin);
}

// 曾=Ceng is one character and overrides the table; the two-character word 陳大 is ignored, so 陳 and
// 大 give ㄔㄣㄉㄚ from the table; 文's custom reading WenXi has two syllables, so like 兙 above, 文 keeps
// its bytes.
TEST_F(Zhuyin, OnlyOneCharacterCustomWordsReachBig5ToZhuyin) {
    TempFolder folder;
    CustomPinyinFileTexts texts{Big5("自定義拼音.ini"), Big5("自定義拼音"), Big5("自定義拼音"),
                                Big5("[自定義拼音]\r\n曾=Ceng\r\n陳大=ChenTai\r\n文=WenXi")};
    const CBig5PinyinConverter pinyin(folder.Dir(), 2, texts);
    EXPECT_EQ(Big5ToZhuyin(pinyin, Big5("曾陳大")), Big5("ㄘㄥㄔㄣㄉㄚ"));
    EXPECT_EQ(Big5ToZhuyin(pinyin, Big5("文")), Big5("文"));
}

} // namespace
