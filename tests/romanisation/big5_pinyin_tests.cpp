/*
 * Tests that Big5 text becomes pinyin keys. CBig5PinyinConverter is built from a folder, a mode
 * and the texts of a custom word file, and Convert joins one capitalised syllable per character.
 * The built-in table is loaded from two padded text parts, which are filled one after the other
 * into the same buffer. The fixture switches the system code page to Big5 for the custom-file
 * cases and sets GBK back after each. The last test sets the language id to read the translated
 * file texts, then restores it.
 */
#include "romanisation/big5_pinyin.h"

#include "foundation/language.h"
#include "foundation/translation.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::kCodePageBig5;

// One input and the key that Convert must give for it.
struct KeyCase {
    std::string text;
    std::string key;
};

TEST(Big5ToPinyin, TurnsNamesIntoKeysWithoutCustomWords) {
    // The cases cover empty input, an ASCII byte kept before a syllable, and a lone trailing byte
    // (\xB3) copied through unchanged.
    const KeyCase cases[] = {
        {"", ""},
        {Big5("陳大文"), "ChenDaWen"},
        {Big5("張重慶"), "ZhangZhongQing"},
        {"A" + Big5("陳"), "AChen"},
        {Big5("黃吳一"), "HuangWuYi"},
        {Big5("略虐呂綠女"), "LueNveLvLvNv"},
        {Big5("曾長行重"), "ZengChangXingZhong"},
        {Big5("嗏兛兙"), "ChaQiankeShike"},
        // 儿 and 台 have no row and keep their bytes between the neighbours' syllables.
        {Big5("陳儿文"), "Chen" + Bytes({0xA4, 0x49}) + "Wen"},
        {Big5("台"), Bytes({0xA5, 0x78})},
        {Big5("陳") + "\xB3", "Chen\xB3"},
    };
    TempFolder folder;
    // Mode 3 with empty texts creates and reads no custom file, so only the built-in table
    // applies.
    const CBig5PinyinConverter converter(folder.Dir(), 3, {});
    for (const KeyCase& c : cases)
        EXPECT_EQ(converter.Convert(c.text), c.key) << c.key;
}

TEST(LoadBig5PinyinTable, HoldsEveryRowOfBothParts) {
    CTextMap map;
    LoadBig5PinyinTable(map);
    // The count covers the rows of both parts together. The lookups sample the first row of part 1
    // and rows from each part.
    EXPECT_EQ(map.size(), 12984u);
    EXPECT_EQ(map[Bytes({0xA2, 0x59})], "Shike");
    EXPECT_EQ(map[Bytes({0xF9, 0xDC})], "Xian");
    EXPECT_EQ(map[Bytes({0xB6, 0xE2})], "Ng");
    EXPECT_EQ(map[Bytes({0xDC, 0xD8})], "Cha");
}

TEST(FillBig5PinyinTable, PartsArePaddedTextsSplitAfterCd4c) {
    CByteBuffer buffer;
    FillBig5PinyinTablePart1(buffer);
    const int length1 = buffer.GetLength();
    // The buffer is read as a C string, so the text ends at the first zero byte. The padding after
    // it, fewer than 4 bytes, makes the length a multiple of 4.
    std::string text(reinterpret_cast<const char*>(buffer.m_pData));
    EXPECT_EQ(length1 % 4, 0);
    EXPECT_LT(length1 - static_cast<int>(text.size()), 4);
    EXPECT_EQ(text.substr(0, 2), Bytes({0xA2, 0x59}));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Searching back from size-3 skips the final CRLF, so lastLine is the start of part 1's last
    // row, CD4C. Part 2 starts at CD4D, so the split falls right after it.
    const std::size_t lastLine = text.rfind("\r\n", text.size() - 3) + 2;
    EXPECT_EQ(text.substr(lastLine, 2), Bytes({0xCD, 0x4C}));

    // Part 2 replaces part 1 completely in the same buffer.
    FillBig5PinyinTablePart2(buffer);
    text = reinterpret_cast<const char*>(buffer.m_pData);
    EXPECT_EQ(buffer.GetLength() % 4, 0);
    EXPECT_EQ(text.substr(0, 2), Bytes({0xCD, 0x4D}));
    EXPECT_EQ(text.find(Bytes({0xA2, 0x59})), std::string::npos);
}

class Big5CustomPinyinFile : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemCodePage(platform::kCodePageBig5);
        texts.fileName = Big5("自定義拼音.ini");
        texts.keysSection = Big5("自定義拼音");
        texts.valuesSection = Big5("自定義拼音");
        texts.defaultContent = Big5("[自定義拼音]\r\n;說明\r\n曾=Ceng");
    }
    void TearDown() override { platform::SetSystemCodePage(platform::kCodePageGbk); }
    std::string CustomPath() const { return folder.Dir() + texts.fileName; }
    void WriteCustomFile(const char* utf8) { WriteBytes(CustomPath(), kCodePageBig5, Big5(utf8)); }

    TempFolder folder;
    CustomPinyinFileTexts texts;
};

TEST_F(Big5CustomPinyinFile, IsCreatedInModeTwoAndReadBackAtOnce) {
    // Mode 2 writes defaultContent when the file is missing and reads it back at once, so its line
    // 曾=Ceng already overrides the table's Zeng.
    const CBig5PinyinConverter converter(folder.Dir(), 2, texts);
    EXPECT_EQ(ReadBytes(CustomPath(), kCodePageBig5), texts.defaultContent);
    ASSERT_EQ(converter.GetCustomWords().GetCount(), 1);
    EXPECT_EQ(converter.Convert(Big5("曾文")), "CengWen");
}

TEST_F(Big5CustomPinyinFile, IsNeitherCreatedNorReadInOtherModes) {
    for (const int mode : {1, 3}) {
        const CBig5PinyinConverter converter(folder.Dir(), mode, texts);
        EXPECT_FALSE(Exists(CustomPath(), kCodePageBig5)) << mode;
        EXPECT_EQ(converter.Convert(Big5("曾")), "Zeng");
    }
}

TEST_F(Big5CustomPinyinFile, LongerWordsFirstEveryOccurrenceAndBlankValuesIgnored) {
    // Blank and whitespace-only values are dropped, which leaves three words. 張重慶 matches whole
    // before 張重 can, and 大 is replaced in both of its places.
    WriteCustomFile("[自定義拼音]\r\n張重=ZhangChong\r\n張重慶=ZhangZhongQing\r\n陳=   \r\n文=\r\n大=Tai");
    const CBig5PinyinConverter converter(folder.Dir(), 2, texts);
    EXPECT_EQ(converter.GetCustomWords().GetCount(), 3);
    EXPECT_EQ(converter.Convert(Big5("張重慶")), "ZhangZhongQing");
    EXPECT_EQ(converter.Convert(Big5("張重")), "ZhangChong");
    EXPECT_EQ(converter.Convert(Big5("陳大文大")), "ChenTaiWenTai");
}

TEST_F(Big5CustomPinyinFile, FileWithoutTheSectionGivesNoWords) {
    // Only lines under keysSection count, so a file with only another section gives no words and
    // the table's Zeng stays.
    WriteCustomFile("[其他]\r\n曾=Ceng");
    const CBig5PinyinConverter converter(folder.Dir(), 2, texts);
    EXPECT_EQ(converter.GetCustomWords().GetCount(), 0);
    EXPECT_EQ(converter.Convert(Big5("曾")), "Zeng");
}

} // namespace

namespace {

TEST(TranslatedCustomPinyinFileTexts, GiveTheBig5NamesAndThreeDefaultLinesInModeTwo) {
    const char* previous = std::getenv("VELDRIS_LANGID");
    const std::string saved = previous ? previous : "";
    // 0404 selects the language whose texts are checked. The language mode and the translation
    // table are rebuilt after setting the id and again after restoring it.
    setenv("VELDRIS_LANGID", "0404", 1);
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();

    const CustomPinyinFileTexts texts = TranslatedCustomPinyinFileTexts();
    EXPECT_EQ(texts.fileName, Big5("自定義拼音.ini"));
    EXPECT_EQ(texts.keysSection, Big5("自定義拼音"));
    EXPECT_EQ(texts.valuesSection, Big5("自定義拼音"));
    const std::string lines = Big5("[自定義拼音]\r\n;留意,此檔案的功能,僅接受漢字拼音(而不是注音)的定義,"
                                   "如果需要更多幫助,煩聯繫support@veldris.net\r\n曾=Zeng");
    EXPECT_EQ(texts.defaultContent, lines);

    setenv("VELDRIS_LANGID", saved.c_str(), 1);
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();
}

} // namespace
