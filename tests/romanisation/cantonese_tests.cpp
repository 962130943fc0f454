#include "romanisation/cantonese.h"

#include "romanisation/gbk_big5.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace {

std::int32_t IndexEntry(const CByteBuffer& index, unsigned lead, unsigned trail) {
    std::int32_t value;
    std::memcpy(&value, index.m_pData + (lead + 256 * trail) * 4, sizeof value);
    return value;
}

std::string SlotText(const CByteBuffer& table, std::int32_t record, int slot) {
    const char* at = reinterpret_cast<const char*>(table.m_pData) + record * kCantoneseRecordSize +
                     slot * kCantoneseSlotSize;
    return std::string(at, strnlen(at, kCantoneseSlotSize));
}

TEST(Big5ToCantonese, UsesTheFirstReadingInEitherScheme) {
    const struct {
        std::string text;
        std::string main;
        std::string alternative;
    } cases[] = {
        {"", "", ""},
        {"Chan Tai Man", "Chan Tai Man", "Chan Tai Man"},
        {Big5("陳大文"), "CantDaiMant", "CanDaaiMan"},
        {Big5("張重慶"), "JeongConkHenk", "ZoengCungHing"},
        {Big5("黃文"), "WongMant", "WongMan"},
        {Big5("王文"), "WongMant", "WongMan"},
        {"A" + Big5("陳"), "ACant", "ACan"},
        {Big5("一人丁"), "YatYantDenk", "JatJanDing"},
        // A Big5 symbol keeps its bytes; so does a lone lead byte at the end.
        {Big5("陳，"), "Cant" + Big5("，"), "Can" + Big5("，")},
        {Big5("陳") + "\xB3", "Cant\xB3", "Can\xB3"},
        {Bytes({0x95, 0xE2}), "Gan", "Gaan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Big5ToCantonese(c.text, false), c.main);
        EXPECT_EQ(Big5ToCantonese(c.text, true), c.alternative);
    }
}

// Name pairs taken from the Jyutping character dictionary: a common surname followed by two common
// given-name characters whose one standard reading (the entry without a weight) is the same toneless
// syllable, or near misses: toneless syllables that begin and end with the same letter but differ
// between (wai/wui, saan/san), which the main scheme spells differently. Tones are never part of a key.
struct NamePair {
    const char* first;
    const char* second;
};

std::string Key(const char* utf8) {
    return Big5ToCantonese(Big5(utf8), false);
}

TEST(Big5ToCantonese, NamesThatSoundAlikeShareTheirKey) {
    const NamePair pairs[] = {
        {"陳偉", "陳慧"}, // wai
        {"李偉", "李惠"}, // wai
        {"張偉", "張威"}, // wai
        {"黃明", "黃名"}, // ming
        {"何明", "何銘"}, // ming
        {"林志", "林子"}, // zi
        {"吳志", "吳智"}, // zi
        {"劉志", "劉至"}, // zi
        {"蔡文", "蔡敏"}, // man
        {"楊文", "楊民"}, // man
        {"梁文", "梁聞"}, // man
        {"鄭建", "鄭健"}, // gin
        {"王建", "王堅"}, // gin
        {"謝建", "謝鍵"}, // gin
        {"郭榮", "郭永"}, // wing
        {"羅榮", "羅穎"}, // wing
        {"葉榮", "葉詠"}, // wing
        {"馮德", "馮得"}, // dak
        {"鄧家", "鄧嘉"}, // gaa
        {"周傑", "周潔"}, // git
        {"徐宇", "徐雨"}, // jyu
        {"蘇軒", "蘇顯"}, // hin
        {"盧思", "盧詩"}, // si
        {"朱麗", "朱禮"}, // lai
        {"胡欣", "胡恩"}, // jan
        {"麥怡", "麥儀"}, // ji
        {"馬怡", "馬綺"}, // ji
        {"許珊", "許山"}, // saan
        {"潘琳", "潘林"}, // lam
        {"袁靜", "袁正"}, // zing
        {"唐靜", "唐政"}, // zing
        {"鍾靜", "鍾貞"}, // zing
        {"曹儀", "曹綺"}, // ji
        {"彭晴", "彭清"}, // cing
        {"溫晴", "溫菁"}, // cing
        {"陳燕", "陳然"}, // jin
        {"李燕", "李賢"}, // jin
        {"張鳳", "張峰"}, // fung
        {"黃鳳", "黃風"}, // fung
        {"何鳳", "何鋒"}, // fung
        {"林霞", "林夏"}, // haa
        {"吳珍", "吳振"}, // zan
        {"劉珍", "劉震"}, // zan
        {"蔡珍", "蔡真"}, // zan
        {"楊心", "楊森"}, // sam
        {"梁然", "梁賢"}, // jin
        {"鄭勇", "鄭容"}, // jung
        {"王勇", "王蓉"}, // jung
        {"謝勇", "謝融"}, // jung
        {"郭輝", "郭暉"}, // fai
        {"羅輝", "羅揮"}, // fai
        {"葉鴻", "葉洪"}, // hung
        {"馮鴻", "馮紅"}, // hung
        {"鄧鴻", "鄧虹"}, // hung
        {"周海", "周凱"}, // hoi
        {"徐海", "徐愷"}, // hoi
        {"蘇清", "蘇菁"}, // cing
        {"盧晨", "盧辰"}, // san
        {"朱日", "朱逸"}, // jat
        {"胡平", "胡萍"}, // ping
        {"麥名", "麥銘"}, // ming
        {"馬利", "馬理"}, // lei
        {"許暉", "許揮"}, // fai
        {"潘景", "潘敬"}, // ging
        {"袁景", "袁境"}, // ging
        {"唐敬", "唐境"}, // ging
    };
    for (const auto& p : pairs)
        EXPECT_EQ(Key(p.first), Key(p.second)) << p.first << " " << p.second;
}

TEST(Big5ToCantonese, NamesThatSoundDifferentKeepDifferentKeys) {
    const NamePair pairs[] = {
        {"陳偉", "陳匯"}, // wai, wui
        {"李建", "李冠"}, // gin, gun
        {"張建", "張官"}, // gin, gun
        {"黃榮", "黃宏"}, // wing, wang
        {"何榮", "何弘"}, // wing, wang
        {"林俊", "林珍"}, // zeon, zan
        {"吳俊", "吳振"}, // zeon, zan
        {"劉軒", "劉嫻"}, // hin, haan
        {"蔡軒", "蔡萱"}, // hin, hyun
        {"楊永", "楊宏"}, // wing, wang
        {"梁永", "梁弘"}, // wing, wang
        {"鄭美", "鄭梅"}, // mei, mui
        {"王玉", "王益"}, // juk, jik
        {"謝麗", "謝利"}, // lai, lei
        {"郭麗", "郭理"}, // lai, lei
        {"羅芳", "羅鳳"}, // fong, fung
        {"葉芳", "葉峰"}, // fong, fung
        {"馮慧", "馮匯"}, // wai, wui
        {"鄧英", "鄧勇"}, // jing, jung
        {"周英", "周陽"}, // jing, joeng
        {"徐欣", "徐燕"}, // jan, jin
        {"蘇欣", "蘇然"}, // jan, jin
        {"盧珊", "盧晨"}, // saan, san
        {"朱珊", "朱辰"}, // saan, san
        {"胡玲", "胡龍"}, // ling, lung
        {"麥玲", "麥亮"}, // ling, loeng
        {"馬晴", "馬松"}, // cing, cung
        {"許晴", "許翔"}, // cing, coeng
        {"潘燕", "潘恩"}, // jin, jan
        {"袁樂", "袁力"}, // lok, lik
        {"唐然", "唐恩"}, // jin, jan
        {"鍾勇", "鍾陽"}, // jung, joeng
        {"曹輝", "曹飛"}, // fai, fei
        {"彭鴻", "彭康"}, // hung, hong
        {"溫鵬", "溫平"}, // paang, ping
        {"陳鵬", "陳萍"}, // paang, ping
        {"李飛", "李暉"}, // fei, fai
        {"張龍", "張亮"}, // lung, loeng
        {"黃清", "黃松"}, // cing, cung
        {"何清", "何翔"}, // cing, coeng
        {"林泉", "林春"}, // cyun, ceon
        {"吳泉", "吳芊"}, // cyun, cin
        {"劉山", "劉晨"}, // saan, san
        {"蔡山", "蔡辰"}, // saan, san
        {"楊竹", "楊焯"}, // zuk, zoek
        {"梁光", "梁剛"}, // gwong, gong
        {"鄭光", "鄭景"}, // gwong, ging
        {"王日", "王月"}, // jat, jyut
        {"謝月", "謝逸"}, // jyut, jat
        {"郭星", "郭想"}, // sing, soeng
        {"羅春", "羅芊"}, // ceon, cin
        {"葉剛", "葉景"}, // gong, ging
        {"馮利", "馮禮"}, // lei, lai
        {"鄧禮", "鄧理"}, // lai, lei
        {"周健", "周冠"}, // gin, gun
        {"徐健", "徐官"}, // gin, gun
        {"蘇堅", "蘇觀"}, // gin, gun
        {"盧鍵", "盧觀"}, // gin, gun
        {"朱菁", "朱祥"}, // cing, coeng
        {"胡菁", "胡詳"}, // cing, coeng
        {"麥琪", "麥啟"}, // kei, kai
        {"馬琪", "馬楷"}, // kei, kaai
        {"許琦", "許啟"}, // kei, kai
        {"潘琦", "潘楷"}, // kei, kaai
        {"袁嫻", "袁顯"}, // haan, hin
        {"唐顯", "唐萱"}, // hin, hyun
    };
    for (const auto& p : pairs)
        EXPECT_NE(Key(p.first), Key(p.second)) << p.first << " " << p.second;
}

TEST(Big5ToCantonese, KeysTakeTheMainReadingOfGbkNamesToo) {
    const struct {
        const char* gbk;
        const char* main;
        const char* alternative;
    } cases[] = {
        {"王名", "WongMenk", "WongMing"},    {"王明", "WongMenk", "WongMing"},
        {"张正", "JeongJenk", "ZoengZing"},  {"张政", "JeongJenk", "ZoengZing"},
        {"刘平", "LawPenk", "LauPing"},      {"刘萍", "LawPenk", "LauPing"},
        {"陈日", "CantYat", "CanJat"},       {"陈逸", "CantYat", "CanJat"},
        {"刘德华", "LawDakWa", "LauDakWaa"}, {"石可发", "SegHoFad", "SekHoFaat"},
        {"胡适", "WuSek", "WuSik"},
    };
    for (const auto& c : cases) {
        const std::string big5 = GbkToBig5(Gbk(c.gbk));
        EXPECT_EQ(Big5ToCantonese(big5, false), c.main) << c.gbk;
        EXPECT_EQ(Big5ToCantonese(big5, true), c.alternative) << c.gbk;
    }
}

TEST(Big5ToCantonese, AShortTextAfterALongOneDependsOnlyOnItself) {
    EXPECT_EQ(Big5ToCantonese(Big5("陳大文陳大文陳大文"), false), "CantDaiMantCantDaiMantCantDaiMant");
    EXPECT_EQ(Big5ToCantonese(Big5("王"), false), "Wong");
    EXPECT_EQ(Big5ToCantonese("", false), "");
}

TEST(LookupCantoneseAlt, GivesJyutpingOrTheSyllableItself) {
    const struct {
        const char* main;
        const char* alternative;
    } cases[] = {{"Cant", "Can"}, {"Dai", "Daai"}, {"Yeud", "Jyut"}, {"Ga", "Gaa"},
                 {"Samp", "Sam"}, {"Sam", "Saam"}, {"Xyz", "Xyz"},   {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(LookupCantoneseAlt(c.main), c.alternative) << c.main;
}

TEST(BuildBig5OrdinalTable, IndexesEveryListedCodeAndNothingElse) {
    CByteBuffer index;
    BuildBig5OrdinalTable(index);
    ASSERT_EQ(index.GetLength(), 65536 * 4);
    CByteBuffer readings;
    FillCantoneseTable(readings);
    const std::int32_t records = readings.GetLength() / kCantoneseRecordSize;

    EXPECT_EQ(IndexEntry(index, 0xA4, 0x40), 0);
    EXPECT_EQ(IndexEntry(index, 0xA0, 0xEE), records - 1);
    for (unsigned lead = 0; lead < 256; ++lead)
        EXPECT_EQ(IndexEntry(index, lead, 0), -1) << lead;
    for (unsigned byte = 0; byte < 0x80; ++byte)
        EXPECT_EQ(IndexEntry(index, byte, 0x41), -1) << byte;

    // Every record is reached by exactly one code.
    std::vector<int> seen(static_cast<std::size_t>(records), 0);
    for (unsigned entry = 0; entry < 65536; ++entry) {
        const std::int32_t ordinal = IndexEntry(index, entry & 0xFF, entry >> 8);
        if (ordinal >= 0) {
            ASSERT_LT(ordinal, records);
            ++seen[static_cast<std::size_t>(ordinal)];
        }
    }
    for (const int count : seen)
        ASSERT_EQ(count, 1);
}

// A record holds the main reading first, then the others ascending; every reading has a pair in the
// alternative map.
TEST(FillCantoneseTable, RecordsHoldTheMainReadingThenTheOthersAscending) {
    CTextMap alternatives;
    FillCantoneseAltMap(alternatives);
    CByteBuffer readings;
    FillCantoneseTable(readings);
    const std::int32_t records = readings.GetLength() / kCantoneseRecordSize;
    ASSERT_GT(records, 10000);
    for (std::int32_t r = 0; r < records; ++r) {
        const unsigned char* record = readings.m_pData + r * kCantoneseRecordSize;
        ASSERT_FALSE(SlotText(readings, r, 0).empty()) << r;
        std::string previous;
        std::set<std::string> seen;
        bool empty = false;
        for (int slot = 0; slot < 4; ++slot) {
            ASSERT_EQ(record[slot * kCantoneseSlotSize + kCantoneseSlotSize - 1], 0);
            const std::string text = SlotText(readings, r, slot);
            if (text.empty()) {
                empty = true;
                continue;
            }
            ASSERT_FALSE(empty) << "gap in record " << r;
            ASSERT_TRUE(text[0] >= 'A' && text[0] <= 'Z');
            if (slot >= 2) {
                ASSERT_GT(text, previous) << "record " << r;
            }
            ASSERT_TRUE(seen.insert(text).second) << "record " << r;
            const auto pair = alternatives.find(text);
            ASSERT_NE(pair, alternatives.end()) << text;
            ASSERT_EQ(LookupCantoneseAlt(text), pair->second);
            previous = text;
        }
    }

    CByteBuffer index;
    BuildBig5OrdinalTable(index);
    const auto readingsOf = [&](const char* utf8) {
        const std::string code = Big5(utf8);
        const std::int32_t r =
            IndexEntry(index, static_cast<unsigned char>(code[0]), static_cast<unsigned char>(code[1]));
        std::string all;
        for (int slot = 0; slot < 4; ++slot)
            all += SlotText(readings, r, slot) + (slot < 3 ? " " : "");
        return all;
    };
    EXPECT_EQ(readingsOf("丁"), "Denk Jang  ");
    EXPECT_EQ(readingsOf("參"), "Cam Camp Sam Samp");
    EXPECT_EQ(readingsOf("內"), "Nab Noi  ");
    EXPECT_EQ(readingsOf("乙"), "Yeud   ");
    EXPECT_EQ(readingsOf("正"), "Jenk Jeng  ");
    EXPECT_EQ(readingsOf("日"), "Yat   ");
}

} // namespace
