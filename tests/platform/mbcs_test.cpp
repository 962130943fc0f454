#include "platform/codepage.h"
#include "platform/mbcs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace platform;

namespace {

// GBK 乗 is 0x81 0x5C: its second byte is a backslash. 陬 (0xDA 0x41) ends in "A", 赲 0xDA 0x61 in "a".
const std::string kTrailBackslash = "\x81\x5C";
const std::string kTrailA = "\xDA\x41";
const std::string kTrailLowerA = "\xDA\x61";

TEST(MbcsTest, CompareUsesUnsignedByteOrder) {
    EXPECT_LT(MbcsCompare("a", "\xB0\xA1"), 0);
    EXPECT_GT(MbcsCompare("\xB0\xA2", "\xB0\xA1"), 0);
    EXPECT_LT(MbcsCompare("ab", "abc"), 0);
    EXPECT_EQ(MbcsCompare("", ""), 0);
    EXPECT_EQ(MbcsCompareNoCase("AbC", "aBc"), 0);
    EXPECT_NE(MbcsCompareNoCase(kTrailA, kTrailLowerA), 0);
}

TEST(MbcsTest, AsciiNoCaseEqualityLeavesDoubleByteCharactersAlone) {
    EXPECT_TRUE(MbcsEqualsAsciiNoCase("Setup", "SETUP"));
    EXPECT_FALSE(MbcsEqualsAsciiNoCase(kTrailA, kTrailLowerA));
    EXPECT_FALSE(MbcsEqualsAsciiNoCase("ab", "abc"));
}

TEST(MbcsTest, FindMatchesOnlyAtCharacterBoundaries) {
    std::string path = "a" + kTrailBackslash + "\\b";
    EXPECT_EQ(MbcsFind(path, '\\'), 3u);
    EXPECT_EQ(MbcsReverseFind(path, '\\'), 3u);
    EXPECT_EQ(MbcsReverseFind(kTrailBackslash, '\\'), kNotFound);
    EXPECT_EQ(MbcsFind(kTrailBackslash + "x", "\\x"), kNotFound);
    EXPECT_EQ(MbcsFind(kTrailA + "A", 'A'), 2u);
    EXPECT_EQ(MbcsFind("abcabc", "bc", 2), 4u);
    EXPECT_EQ(MbcsFind("abc", "", 1), 1u);
    EXPECT_EQ(MbcsFind("abc", "x"), kNotFound);
    EXPECT_EQ(MbcsFind("abc", 'a', 9), kNotFound);
    EXPECT_EQ(MbcsReverseFind("abcabc", "bc"), 4u);
    // A start inside a character moves on to the next character.
    EXPECT_EQ(MbcsFind(kTrailA + "A", 'A', 1), 2u);
}

TEST(MbcsTest, FindFromAnyStartAgreesWithWalkingFromTheBeginning) {
    // Random texts of ASCII, lead-range bytes and trail-like bytes; every start position.
    std::mt19937 random(7);
    const unsigned char alphabet[] = {'a', '\\', 0x41, 0x81, 0xD6, 0xFE, 0xA1, 0x5C, 0x7F};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = 0; i < 24; ++i)
            text += static_cast<char>(alphabet[random() % sizeof alphabet]);
        std::vector<std::size_t> boundaries;
        for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i))
            boundaries.push_back(i);
        for (char wanted : {'\\', 'a', '\x41'}) {
            for (std::size_t start = 0; start <= text.size(); ++start) {
                std::size_t expected = kNotFound;
                for (std::size_t b : boundaries)
                    if (b >= start && text[b] == wanted) {
                        expected = b;
                        break;
                    }
                ASSERT_EQ(MbcsFind(text, wanted, start), expected)
                    << testing::PrintToString(text) << " " << start;
            }
        }
    }
}

TEST(MbcsTest, ReplaceAllReplacesWholeCharactersLeftToRight) {
    std::string text = kTrailBackslash + "\\" + kTrailBackslash + "\\";
    EXPECT_EQ(MbcsReplaceAll(text, "\\", "/"), 2);
    EXPECT_EQ(text, kTrailBackslash + "/" + kTrailBackslash + "/");
    std::string aaa = "aaa";
    EXPECT_EQ(MbcsReplaceAll(aaa, "aa", "b"), 1);
    EXPECT_EQ(aaa, "ba");
    std::string same = "abc";
    EXPECT_EQ(MbcsReplaceAll(same, "", "x"), 0);
    EXPECT_EQ(same, "abc");
}

TEST(MbcsTest, CaseMappingCoversAsciiAndDoubleByteLetters) {
    struct Case {
        const char* name;
        int codePage;
        std::string upper;
        std::string lower;
    };
    const Case cases[] = {
        {"ASCII", kCodePageGbk, "ABC-XYZ", "abc-xyz"},
        {"GBK full-width Latin", kCodePageGbk, "\xA3\xC1\xA3\xDA", "\xA3\xE1\xA3\xFA"},
        {"GBK Greek", kCodePageGbk, "\xA6\xA1\xA6\xB8", "\xA6\xC1\xA6\xD8"},
        {"GBK Cyrillic", kCodePageGbk, "\xA7\xA1\xA7\xA7", "\xA7\xD1\xA7\xD7"},
        {"Big5 full-width Latin", kCodePageBig5, "\xA2\xCF\xA2\xE8", "\xA2\xE9\xA3\x43"},
        {"Big5 Greek", kCodePageBig5, "\xA3\x44\xA3\x5B", "\xA3\x5C\xA3\x73"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MbcsToLower(c.upper, c.codePage), c.lower) << c.name;
        EXPECT_EQ(MbcsToUpper(c.lower, c.codePage), c.upper) << c.name;
    }
    // Trail bytes that look like letters and Chinese characters stay as they are.
    EXPECT_EQ(MbcsToLower(kTrailA + "\xD6\xD0" + "Q"), kTrailA + "\xD6\xD0" + "q");
    EXPECT_EQ(MbcsToUpper(kTrailLowerA), kTrailLowerA);
}

TEST(MbcsTest, TruncateNeverSplitsACharacter) {
    std::string text = "a\xD6\xD0\xCE\xC4";
    EXPECT_EQ(MbcsTruncate(text, 10), text);
    EXPECT_EQ(MbcsTruncate(text, 3), "a\xD6\xD0");
    EXPECT_EQ(MbcsTruncate(text, 2), "a");
    EXPECT_EQ(MbcsTruncate(text, 0), "");
    EXPECT_EQ(MbcsTruncate("ab\xD6", 3), "ab\xD6"); // a lone lead byte at the end is one character
}

} // namespace
