#include "romanisation/cantonese.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

TEST(FillCantoneseTable, RecordsHoldSortedZeroTerminatedReadings) {
    CByteBuffer readings;
    FillCantoneseTable(readings);
    const std::int32_t records = readings.GetLength() / kCantoneseRecordSize;
    ASSERT_GT(records, 10000);
    for (std::int32_t r = 0; r < records; ++r) {
        const unsigned char* record = readings.m_pData + r * kCantoneseRecordSize;
        ASSERT_FALSE(SlotText(readings, r, 0).empty()) << r;
        std::string previous;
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
            ASSERT_GT(text, previous);
            ASSERT_FALSE(LookupCantoneseAlt(text).empty());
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
}

} // namespace
