/*
 * Tests GBK-to-pinyin keys: a CGbkPinyinConverter, built on a folder and a language mode, turns
 * each GBK ideograph into its capitalised pinyin reading and leaves other bytes as they are. Its
 * readings come from the four FillPinyinTablePart parts that LoadPinyinTable merges into one map,
 * and the tests check both the map and each raw part. In mode 1 the converter also creates or
 * reads a custom-word file in its folder, whose entries win over the table. Each custom-file test
 * writes the file before it builds the converter that should read it.
 */
#include "romanisation/gbk_pinyin.h"

#include "foundation/text_store/romanisation.h"
#include "test_text.h"

#include <gtest/gtest.h>

namespace {

using platform::kCodePageGbk;

struct KeyCase {
    std::string text;
    std::string key;
};

// Bytes without a reading pass through whole: the full-width parentheses stay as A3A8 and A3A9
// around "Wang", and 匆 stays as B4D2, a code the table test below lists as having no entry.
TEST(GbkToPinyin, TurnsNamesIntoKeysWithoutCustomWords) {
    const KeyCase cases[] = {
        {"", ""},
        {Gbk("张三"), "ZhangSan"},
        {Gbk("李雷"), "LiLei"},
        {Gbk("重庆"), "ZhongQing"},
        {Gbk("曾小明"), "CengXiaoMing"},
        {"Li Lei 3", "Li Lei 3"},
        {Gbk("王 Li"), "Wang Li"},
        {Gbk("（王）"), Bytes({0xA3, 0xA8}) + "Wang" + Bytes({0xA3, 0xA9})},
        {Gbk("匆"), Bytes({0xB4, 0xD2})},
        {Gbk("女吕略虐"), "NvLvLueNve"},
        {Gbk("瓩椧"), "QianwaMyeong"},
        // A lead byte at the end stays alone; a stray 0x80 takes the next byte along unchanged.
        {Gbk("张") + "\xD5", "Zhang\xD5"},
        {"\x80"
         "A" +
             Gbk("三"),
         "\x80"
         "ASan"},
        {"\xFF\xFF" + Gbk("三"), "\xFF\xFFSan"},
    };
    // Language mode 3 reads no custom file, so the table alone decides.
    TempFolder folder;
    const CGbkPinyinConverter converter(folder.Dir(), 3);
    for (const KeyCase& c : cases)
        EXPECT_EQ(converter.Convert(c.text), c.key) << c.key;
}

// The free function gives the same keys as a converter object built in mode 3 does for the same
// names.
TEST(GbkToPinyin, ProcessWideConverterUsesTheTable) {
    EXPECT_EQ(GbkToPinyin(Gbk("张三")), "ZhangSan");
    EXPECT_EQ(GbkToPinyin(Gbk("李雷")), "LiLei");
}

TEST(LoadPinyinTable, FillsOneReadingPerIdeograph) {
    CTextMap map;
    LoadPinyinTable(map);
    // Each entry maps one two-byte GBK code to one reading, so a code with several readings still
    // gets exactly one.
    EXPECT_EQ(map.size(), 20890u);
    EXPECT_EQ(map[Bytes({0x81, 0x40})], "Kao");
    EXPECT_EQ(map[Bytes({0xD5, 0xC5})], "Zhang");
    EXPECT_EQ(map[Bytes({0xC5, 0xAE})], "Nv");
    EXPECT_EQ(map[Bytes({0xAD, 0x99})], "Qianwa");
    EXPECT_EQ(map[Bytes({0x97, 0xD2})], "Myeong");
    // These codes have no entry, so Convert keeps their bytes unchanged, as it does for 匆 (B4D2)
    // in the first test.
    const unsigned exceptions[] = {0x844A, 0x98EF, 0x9BB2, 0x9E70, 0xA0E7, 0xB4D2,
                                   0xBA4B, 0xBF91, 0xE254, 0xE6AC, 0xEF95, 0xFC6B};
    for (const unsigned code : exceptions)
        EXPECT_EQ(map.count(Bytes({static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)})),
                  0u)
            << std::hex << code;
    EXPECT_EQ(map.count(Bytes({0xA3, 0xA8})), 0u);
    // Every reading is a capital followed by lowercase letters, at most seven in all; Convert
    // relies on this form when it runs syllables together, e.g. "Qianwa" for AD99.
    for (const auto& [key, reading] : map) {
        ASSERT_EQ(key.size(), 2u);
        ASSERT_TRUE(reading.size() >= 1 && reading.size() <= 7) << reading;
        ASSERT_TRUE(reading[0] >= 'A' && reading[0] <= 'Z') << reading;
        for (std::size_t i = 1; i < reading.size(); ++i)
            ASSERT_TRUE(reading[i] >= 'a' && reading[i] <= 'z') << reading;
    }
}

TEST(LoadPinyinTable, PartsAreCrLfLinesInAscendingCodeRanges) {
    // Part N holds only codes from starts[N-1] up to but not including starts[N]; for example,
    // part 2 runs from 0x9D68 to 0xC4B2, and 0x10000 closes part 4 above every two-byte code.
    const unsigned starts[] = {0x8140, 0x9D68, 0xC4B3, 0xE051, 0x10000};
    for (int part = 1; part <= 4; ++part) {
        CByteBuffer buffer;
        FillPinyinTablePart(part, buffer);
        // The string stops at the first zero byte, so each part must end in a zero byte and hold
        // none before it.
        const std::string text(reinterpret_cast<const char*>(buffer.m_pData));
        ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
        unsigned previous = 0;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            // Each line needs two code bytes, a tab and at least one reading letter before its CR
            // LF.
            ASSERT_GT(end, at + 3) << "part " << part;
            ASSERT_EQ(text[at + 2], '\t');
            const unsigned code =
                static_cast<unsigned char>(text[at]) << 8 | static_cast<unsigned char>(text[at + 1]);
            // Codes strictly ascend inside a part, so no code appears twice.
            ASSERT_GT(code, previous);
            ASSERT_GE(code, starts[part - 1]);
            ASSERT_LT(code, starts[part]);
            previous = code;
            at = end + 2;
        }
    }
}

class GbkCustomPinyinFile : public ::testing::Test {
protected:
    // The file name is converted to GBK and appended to the folder, so the whole path is in GBK,
    // matching the code page given to ReadBytes, WriteBytes and Exists.
    std::string CustomPath() const { return folder.Dir() + Gbk(textstore::kGbkCustomPinyinFileName); }
    void WriteCustomFile(const std::string& utf8Lines) {
        WriteBytes(CustomPath(), kCodePageGbk, Gbk(utf8Lines.c_str()));
    }
    TempFolder folder;
};

// With no file in the folder, mode 1 writes a default one and loads its single entry in the same
// construction.
TEST_F(GbkCustomPinyinFile, IsCreatedWithDefaultContentInModeOneAndItsEntryAppliesAtOnce) {
    const CGbkPinyinConverter converter(folder.Dir(), 1);
    const std::string content = ReadBytes(CustomPath(), kCodePageGbk);
    EXPECT_EQ(content.size(), 356u);
    EXPECT_EQ(content.substr(0, 14), Gbk("[自定义拼音]\r\n"));
    EXPECT_EQ(content.substr(content.size() - 9), "\r\n" + Gbk("曾=Zeng"));
    EXPECT_EQ(converter.Convert(Gbk("曾小明")), "ZengXiaoMing");
    EXPECT_EQ(converter.Convert(Gbk("曾曾")), "ZengZeng");

    // The next run reads the file it finds.
    const CGbkPinyinConverter nextRun(folder.Dir(), 1);
    ASSERT_EQ(nextRun.GetCustomWords().GetCount(), 1);
    EXPECT_EQ(nextRun.Convert(Gbk("曾小明")), "ZengXiaoMing");
}

TEST_F(GbkCustomPinyinFile, IsNeitherCreatedNorReadOutsideModeOne) {
    for (const int mode : {2, 3}) {
        const CGbkPinyinConverter converter(folder.Dir(), mode);
        EXPECT_FALSE(Exists(CustomPath(), kCodePageGbk)) << mode;
        EXPECT_EQ(converter.Convert(Gbk("曾小明")), "CengXiaoMing") << mode;
    }
    WriteCustomFile("[自定义拼音]\r\n曾=Zeng");
    EXPECT_EQ(CGbkPinyinConverter(folder.Dir(), 3).Convert(Gbk("曾")), "Ceng");
}

// Only four words count: the ";" line, the line with an empty key, the line without "=" and the
// entries after [other] are all skipped.
TEST_F(GbkCustomPinyinFile, LongerWordsApplyFirstAndOnlyAtCharacterBoundaries) {
    WriteCustomFile(
        "[自定义拼音]\r\n;comment=Skip\r\n张重=ZhangZhong\r\n张重庆=ZhangChongQing\r\n重庆=ChongQing\r\n"
        "Qing=QING\r\n=Nothing\r\nno equals sign\r\n[other]\r\n李=Lee");
    const CGbkPinyinConverter converter(folder.Dir(), 1);
    EXPECT_EQ(converter.GetCustomWords().GetCount(), 4);
    // The longest word wins: 张重庆 gives "ZhangChongQing", and then the word Qing turns its last
    // syllable into "QING".
    EXPECT_EQ(converter.Convert(Gbk("张重庆")), "ZhangChongQING");
    EXPECT_EQ(converter.Convert(Gbk("张重")), "ZhangZhong");
    // The ASCII word Qing also matches inside the reading that 张重庆 put in before it.
    // 爸厍臁 holds the bytes of 重庆 from its second byte on; they must not match there.
    EXPECT_EQ(converter.Convert(Gbk("爸厍臁")), "BaSheLian");
    // 李=Lee lies under [other], so the table reading Li applies.
    EXPECT_EQ(converter.Convert(Gbk("李")), "Li");
}

// Blanks around "=" are not part of the word, as they are not part of the key whose reading is read.
TEST_F(GbkCustomPinyinFile, BlanksAroundEqualsLeaveTheWordAndEmptyValuesGiveNoEntry) {
    // 曾, 单 and 重 give entries; 李= and 王= with only blanks give none, so the count is three.
    WriteCustomFile("[自定义拼音]\r\n曾 =Zeng\r\n单 = Shan\r\n\t重\t=\tChong\r\n李=\r\n王=   ");
    const CGbkPinyinConverter converter(folder.Dir(), 1);
    ASSERT_EQ(converter.GetCustomWords().GetCount(), 3);
    EXPECT_EQ(converter.GetCustomWords().GetWord(1), Gbk("单"));
    EXPECT_EQ(converter.Convert(Gbk("曾明")), "ZengMing");
    // A blank between characters stays between their readings.
    EXPECT_EQ(converter.Convert(Gbk("曾 明")), "Zeng Ming");
    EXPECT_EQ(converter.Convert(Gbk("单重")), "ShanChong");
    EXPECT_EQ(converter.Convert(Gbk("李王")), "LiWang");
}

// A file whose lines end in LF alone, as Linux editors write them, is read as one with CR LF; a header with
// blanks around it opens the section, as the readings are read.
TEST_F(GbkCustomPinyinFile, FileWithLfLineEndsOrABlankAfterItsHeaderIsRead) {
    for (const char* content : {"[自定义拼音]\n曾=Zeng\n李=Lee\r\n[other]\n王=Wong\n",
                                "[自定义拼音] \r\n曾=Zeng\r\n李=Lee\r\n [other]\r\n王=Wong\r\n"}) {
        SCOPED_TRACE(content);
        WriteCustomFile(content);
        const CGbkPinyinConverter converter(folder.Dir(), 1);
        // 王=Wong lies under [other] in both files, so only 曾 and 李 are words, and 王 takes its
        // table reading.
        EXPECT_EQ(converter.GetCustomWords().GetCount(), 2);
        EXPECT_EQ(converter.Convert(Gbk("曾李王")), "ZengLeeWang");
    }
}

} // namespace
