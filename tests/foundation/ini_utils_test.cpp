#include "foundation/ini_utils.h"

#include "../platform/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class IniUtilsTest : public ::testing::Test {
protected:
    TempFolder temp_;
    std::string ini_ = temp_.Path("t.ini");
};

TEST_F(IniUtilsTest, ReadIniStringTrimsTheEndAndWritesTheDefaultForBlankValues) {
    temp_.Write("t.ini", "[S]\r\nblank=   \r\nlead=\"  x\"\r\ntrail=y\t\"\r\n");
    EXPECT_EQ(ReadIniString(ini_, "S", "blank", "def"), "def");
    EXPECT_EQ(ReadIniString(ini_, "S", "lead", "def"), "  x");
    EXPECT_EQ(ReadIniString(ini_, "S", "missing", ""), "");
    EXPECT_EQ(ReadIniString(ini_, "New", "k", "v"), "v");
    EXPECT_EQ(temp_.Read("t.ini"),
              "[S]\r\nblank=def\r\nlead=\"  x\"\r\ntrail=y\t\"\r\nmissing=\r\n[New]\r\nk=v\r\n");
    EXPECT_EQ(ReadIniString(temp_.Path("fresh.ini"), "S", "K", "1"), "1");
    EXPECT_EQ(temp_.Read("fresh.ini"), "[S]\r\nK=1\r\n");
}

TEST_F(IniUtilsTest, ReadIniValueTakesUpTo1023BytesAndWritesNothing) {
    temp_.Write("t.ini", "[S]\r\nlong=" + std::string(2000, 'v') + "\r\n");
    EXPECT_EQ(ReadIniValue(ini_, "S", "long"), std::string(1023, 'v'));
    EXPECT_EQ(ReadIniValue(ini_, "S", "missing"), "");
    EXPECT_EQ(temp_.Read("t.ini").size(), 2012u);
}

TEST_F(IniUtilsTest, WriteIniStringReportsSuccess) {
    EXPECT_NE(WriteIniString(ini_, "S", "K", "V"), 0);
    EXPECT_EQ(ReadIniValue(ini_, "S", "K"), "V");
    EXPECT_EQ(WriteIniString(temp_.Path("no/folder.ini"), "S", "K", "V"), 0);
}

TEST_F(IniUtilsTest, GetIniSectionKeysFollowsItsOwnGrammar) {
    temp_.Write("t.ini", "[SETUP]\r\n"
                         "a=1\r\n"
                         ";b=2\r\n"
                         "=3\r\n"
                         "c\r\n"
                         " d = 4\r\n"
                         "\r\n"
                         "[next]\r\n"
                         "e=5\r\n"
                         "[setup]\r\n"
                         "f=6");
    CTextList keys;
    keys.Add("stale");
    EXPECT_EQ(GetIniSectionKeys(ini_, "setup", keys), 2);
    EXPECT_EQ(keys.GetAt(0), "a");
    EXPECT_EQ(keys.GetAt(1), "d");
    EXPECT_EQ(GetIniSectionKeys(ini_, "next", keys), 1);
    EXPECT_EQ(keys.GetAt(0), "e");
}

// The section's keys are found where the ini reader finds their values: a header with blanks around it or
// in its brackets, or a comment after it, opens the section, and a header or comment line with blanks
// before it counts as such. Every key listed reads its value.
TEST_F(IniUtilsTest, GetIniSectionKeysReadsHeadersAndSectionsAsTheIniReaderDoes) {
    struct Case {
        std::string content;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"[S] \r\nk=1\r\n", {"k"}},
        {" [S]\r\nk=1\r\n", {"k"}},
        {"\t[ s ]\t\r\nk=1\r\n", {"k"}},
        {"[S] ;note\r\nk=1\r\n", {"k"}},
        {"[S]\r\nk=1\r\n  [T]\r\nt=3\r\n", {"k"}},
        {"[S]\r\n  ;c=2\r\nk=1\r\n", {"k"}},
        {"[T]\r\nt=3\r\n[S]\r\nk=1\r\n [s] \r\nj=2\r\n", {"k"}},
        {"[S]\r\n =1\r\nk=1\r\n", {"k"}},
        // Blanks around a key are not part of it, as the value lookup does not count them either.
        {"[S]\r\nk = 1\r\n\tj\t=2\r\n  i=3\r\n", {"k", "j", "i"}},
        {"[S\r\nk=1\r\n", {"k"}},
        {"[Sx]\r\nk=1\r\n", {}},
        // Line ends of either kind, mixed too, as Linux editors and the ini reader take them; a CR alone
        // ends no line.
        {"[S]\nk=1\nj=2\n", {"k", "j"}},
        {"[S]\r\nk=1\nj=2\r\n[T]\nt=3\n", {"k", "j"}},
        {"[S]\nk=1\r\r\nj=2", {"k", "j"}},
        {"[S]\rk=1\r", {}},
        {"[S]\nk=1\rj=2\n", {"k"}},
        {"[S]\r\nk=1\r\nk=2", {"k", "k"}}, // a key twice is listed twice; a last line without CR LF counts
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        temp_.Write("t.ini", c.content);
        CTextList keys;
        EXPECT_EQ(GetIniSectionKeys(ini_, "S", keys), static_cast<int>(c.keys.size()));
        EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), c.keys);
        for (const std::string& key : keys)
            EXPECT_NE(ReadIniValue(ini_, "S", key), "") << key;
    }
    CTextList keys;
    keys.Add("x");
    EXPECT_EQ(GetIniSectionKeys(temp_.Path("missing.ini"), "S", keys), 0);
    EXPECT_EQ(keys.GetSize(), 0);
}

// A zero byte (a file that a power cut left with a block of zeros, say) hides no key after it, and the
// keys listed are those whose values the ini functions read.
TEST_F(IniUtilsTest, GetIniSectionKeysListsTheKeysAfterAZeroByte) {
    std::string content = std::string("[S]\r\na=\0\0\0\r\nb=2\r\n", 17);
    while (content.size() < 40000)
        content += ";filler\r\n";
    content += "c=3\r\n";
    temp_.Write("t.ini", content);
    CTextList keys;
    ASSERT_EQ(GetIniSectionKeys(ini_, "S", keys), 3);
    EXPECT_EQ(keys.GetAt(0), "a");
    EXPECT_EQ(keys.GetAt(1), "b");
    EXPECT_EQ(keys.GetAt(2), "c");
    EXPECT_EQ(ReadIniValue(ini_, "S", keys.GetAt(1)), "2");
}

} // namespace
