#include "romanisation/gbk_big5.h"

#include "romanisation/big5_pinyin.h"
#include "romanisation/gbk_pinyin.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct ConversionCase {
    std::string text;
    std::string big5;
};

TEST(GbkToBig5, ConvertsCharactersTheTableLists) {
    const ConversionCase cases[] = {
        {"", ""},
        {Gbk("东"), Bytes({0xAA, 0x46})},
        {Bytes({0x96, 0x7C}), Bytes({0xAA, 0x46})}, // 東 in GBK
        {Gbk("张三"), Bytes({0xB1, 0x69, 0xA4, 0x54})},
        {"ABC 123", "ABC 123"},
        {Gbk("、"), Bytes({0xA1, 0x42})},
        {Gbk("，"), Bytes({0xA1, 0x41})},
        {Gbk("［＾］"), Big5("〔︿〕")},
        {Gbk("发温后"), Big5("發溫后")},
        // Simplified forms become their traditional ones, also where the simplified form is a Big5
        // character too; surnames and name characters that stand for themselves stay.
        {Gbk("胡适厂万几丰价极据胜确准愿种"), Big5("胡適廠萬幾豐價極據勝確準願種")},
        {Gbk("台湾云杰"), Big5("臺灣雲傑")},
        {Gbk("余于郁干涂范游岳后里征"), Big5("余于郁干涂范游岳后里征")},
        // Without a record: GB2312 characters that Big5 lacks, the ideographic space.
        {Gbk("叁"), Bytes({0xC8, 0xFE})},
        {Gbk("酶"), Bytes({0xC3, 0xB8})},
        {Bytes({0xA1, 0xA1}), Bytes({0xA1, 0xA1})},
        {Gbk("东") + "\xB6", Bytes({0xAA, 0x46, 0xB6})},
        {"\x80"
         "A" +
             Gbk("东"),
         "\x80"
         "A" +
             Bytes({0xAA, 0x46})},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(GbkToBig5(c.text), c.big5);
}

// A name written in GBK and the same name in Big5 (through the table) get one pinyin key, also for
// characters whose simplified form used to stay or whose tables read the two forms differently.
TEST(GbkToBig5, NamesKeepTheirPinyinKeyInBig5) {
    TempFolder folder;
    const CGbkPinyinConverter gbkPinyin(folder.Dir(), 3);
    const CBig5PinyinConverter big5Pinyin(folder.Dir(), 3, {});
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"胡适", "HuShi"},    {"张万里", "ZhangWanLi"}, {"林长春", "LinChangChun"}, {"阚胜", "KanSheng"},
        {"贲丰", "BenFeng"},  {"王鸿鹄", "WangHongHu"}, {"周镐", "ZhouHao"},        {"李缜", "LiZhen"},
        {"陈准", "ChenZhun"}, {"余愿", "YuYuan"},       {"涂云", "TuYun"},          {"刘德华", "LiuDeHua"},
    };
    for (const auto& c : cases) {
        const std::string gbk = Gbk(c.name);
        EXPECT_EQ(gbkPinyin.Convert(gbk), c.key) << c.name;
        EXPECT_EQ(big5Pinyin.Convert(GbkToBig5(gbk)), c.key) << c.name;
    }
}

TEST(FillGbkBig5Table, RecordsAscendWithoutZeroBytesAndTargetBig5Codes) {
    CByteBuffer buffer;
    FillGbkBig5Table(buffer);
    const int length = buffer.GetLength();
    ASSERT_GT(length, 0);
    ASSERT_EQ(length % 4, 0);
    const unsigned char* bytes = buffer.m_pData;
    EXPECT_EQ(Bytes({bytes[0], bytes[1], bytes[2], bytes[3]}), Bytes({0x81, 0x44, 0xC9, 0x4D}));
    EXPECT_EQ(Bytes({bytes[length - 4], bytes[length - 3], bytes[length - 2], bytes[length - 1]}),
              Bytes({0xFD, 0x9A, 0xF9, 0xA1}));
    unsigned previous = 0;
    for (int i = 0; i < length; i += 4) {
        const unsigned code = bytes[i] << 8 | bytes[i + 1];
        ASSERT_GT(code, previous);
        previous = code;
        for (int b = 0; b < 4; ++b)
            ASSERT_NE(bytes[i + b], 0);
        ASSERT_TRUE(bytes[i + 2] >= 0xA1 && bytes[i + 2] <= 0xF9);
        const unsigned char trail = bytes[i + 3];
        ASSERT_TRUE((trail >= 0x40 && trail <= 0x7E) || trail >= 0xA1);
    }
}

TEST(LoadGbkBig5Table, HoldsOneEntryPerRecord) {
    CByteBuffer buffer;
    FillGbkBig5Table(buffer);
    CTextMap map;
    LoadGbkBig5Table(map);
    EXPECT_EQ(map.size(), static_cast<std::size_t>(buffer.GetLength() / 4));
    EXPECT_EQ(map[Gbk("东")], map[Bytes({0x96, 0x7C})]);
    EXPECT_EQ(map.count(Gbk("叁")), 0u);
}

} // namespace
