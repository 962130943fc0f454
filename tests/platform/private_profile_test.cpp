#include "platform/private_profile.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

using namespace platform;

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "DEF",
                    int size = 32768) {
        return GetPrivateProfileString(section, key, def, size, ini_);
    }

    TempFolder temp_;
    std::string ini_ = temp_.Path("test.ini");
};

TEST_F(PrivateProfileTest, ReadsValuesWithTheUsualMatchingAndTrimming) {
    temp_.Write("test.ini", "; comment=1\r\n"
                            "[Setup]\r\n"
                            "  HelpFile = 1234  \r\n"
                            "Quoted=\"  q  \"\r\n"
                            "Single='s'\r\n"
                            "Half=\"h\r\n"
                            "Empty=\r\n"
                            "dup=first\r\n"
                            "DUP=second\r\n"
                            "\r\n"
                            " [ Other ] trailing\n"
                            "HelpFile=other\n"
                            "[setup]\r\n"
                            "Late=never\r\n");
    struct Case {
        std::string section, key, expected;
    };
    const Case cases[] = {
        {"Setup", "HelpFile", "1234"},  {"SETUP", "helpfile", "1234"},
        {"Setup", "Quoted", "  q  "},   {"Setup", "Single", "s"},
        {"Setup", "Half", "\"h"},       {"Setup", "Empty", ""},
        {"Setup", "dup", "first"},      {"Other", "HelpFile", "other"},
        {"Setup", "Late", "DEF"}, // only the first block of a section counts
        {"Setup", "; comment", "DEF"},  {"Setup", "Missing", "DEF"},
        {"Missing", "HelpFile", "DEF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(PrivateProfileTest, DefaultAndBufferLimits) {
    EXPECT_EQ(GetPrivateProfileString("S", "K", "  def  ", 100, temp_.Path("missing.ini")), "  def");
    temp_.Write("test.ini", "[S]\r\nK=abcdef\r\nCn=a\xD6\xD0\xCE\xC4\r\n");
    EXPECT_EQ(Get("S", "K", "", 4), "abc");
    EXPECT_EQ(Get("S", "K", "", 1), "");
    EXPECT_EQ(Get("S", "K", "", 0), "");
    EXPECT_EQ(Get("S", "Cn", "", 5), "a\xD6\xD0"); // never half a character
}

TEST_F(PrivateProfileTest, WriteCreatesFileSectionAndKey) {
    ASSERT_TRUE(WritePrivateProfileString("Setup", "HelpFile", "1", ini_));
    EXPECT_EQ(temp_.Read("test.ini"), "[Setup]\r\nHelpFile=1\r\n");
    ASSERT_TRUE(WritePrivateProfileString("Setup", "Other", "2", ini_));
    ASSERT_TRUE(WritePrivateProfileString("Next", "A", "3", ini_));
    EXPECT_EQ(temp_.Read("test.ini"), "[Setup]\r\nHelpFile=1\r\nOther=2\r\n[Next]\r\nA=3\r\n");
    EXPECT_EQ(Get("Setup", "Other"), "2");
}

TEST_F(PrivateProfileTest, WriteReplacesOneLineAndKeepsEverythingElse) {
    temp_.Write("test.ini", "; my notes\n"
                            "[A]\r\n"
                            "x = 1\r\n"
                            "KEY = old ; not a comment\r\n"
                            "\r\n"
                            "[B]\n"
                            "y=2");
    ASSERT_TRUE(WritePrivateProfileString("a", "key", "new", ini_));
    ASSERT_TRUE(WritePrivateProfileString("A", "added", "v", ini_));
    ASSERT_TRUE(WritePrivateProfileString("B", "z", "3", ini_));
    EXPECT_EQ(temp_.Read("test.ini"), "; my notes\n"
                                      "[A]\r\n"
                                      "x = 1\r\n"
                                      "key=new\r\n"
                                      "added=v\r\n"
                                      "\r\n"
                                      "[B]\n"
                                      "y=2\r\n"
                                      "z=3\r\n");
}

TEST_F(PrivateProfileTest, WriteRefusesWhatALineCannotHoldAndLeavesTheFile) {
    temp_.Write("test.ini", "[S]\r\nK=1\r\n");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "two\r\nlines", ini_));
    EXPECT_FALSE(WritePrivateProfileString("S", "a=b", "v", ini_));
    EXPECT_FALSE(WritePrivateProfileString("S", "  ", "v", ini_));
    EXPECT_FALSE(WritePrivateProfileString("S]", "K", "v", ini_));
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", temp_.Path("no/such/folder.ini")));
    EXPECT_EQ(temp_.Read("test.ini"), "[S]\r\nK=1\r\n");
}

TEST_F(PrivateProfileTest, WriteKeepsThePermissionsOfTheFile) {
    temp_.Write("test.ini", "[S]\r\n");
    chmod(ini_.c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", ini_));
    struct stat st;
    ASSERT_EQ(stat(ini_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PrivateProfileTest, CodePageNamesAndValuesRoundTrip) {
    // 陬 ends in the byte "A"; 赲 ends in "a": different keys although they differ only there.
    ASSERT_TRUE(WritePrivateProfileString("\xD6\xD0", "\xDA\x41", "one", ini_));
    ASSERT_TRUE(WritePrivateProfileString("\xD6\xD0", "\xDA\x61", "two", ini_));
    EXPECT_EQ(Get("\xD6\xD0", "\xDA\x41"), "one");
    EXPECT_EQ(Get("\xD6\xD0", "\xDA\x61"), "two");
}

// Names ending in a lone lead byte are read back, so writing one again replaces its line instead of
// adding another.
TEST_F(PrivateProfileTest, NamesEndingInALoneLeadByteReadBack) {
    const struct {
        const char* name;
        std::string section;
        std::string key;
    } cases[] = {
        {"key", "S", "abc\x81"},
        {"section", "S\xD6", "K"},
        {"both", "\xFE", "\xD6\xD0\xB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(ini_.c_str());
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, "one", ini_));
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, "two", ini_));
        EXPECT_EQ(Get(c.section, c.key), "two");
        EXPECT_EQ(temp_.Read("test.ini"), "[" + c.section + "]\r\n" + c.key + "=two\r\n");
    }
}

// Permissions are judged by their bits, so these hold for the superuser too, whom the system lets write
// anywhere.
class ProfilePermissionsTest : public PrivateProfileTest {
protected:
    void TearDown() override { chmod(temp_.Dir().c_str(), 0700); }
    ino_t Inode() const {
        struct stat st {};
        stat(ini_.c_str(), &st);
        return st.st_ino;
    }
};

TEST_F(ProfilePermissionsTest, ReadOnlyFileIsNotWritten) {
    temp_.Write("test.ini", "[S]\r\nK=1\r\n");
    chmod(ini_.c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", ini_));
    EXPECT_FALSE(WritePrivateProfileString("S", "New", "3", ini_));
    EXPECT_EQ(temp_.Read("test.ini"), "[S]\r\nK=1\r\n");
    EXPECT_EQ(Get("S", "K"), "1");
}

TEST_F(ProfilePermissionsTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
    temp_.Write("test.ini", "[S]\r\nK=long old value\r\n");
    const ino_t before = Inode();
    chmod(temp_.Dir().c_str(), 0555);
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "2", ini_));
    EXPECT_TRUE(WritePrivateProfileString("S", "New", "3", ini_));
    EXPECT_EQ(Get("S", "K"), "2");
    EXPECT_EQ(temp_.Read("test.ini"), "[S]\r\nK=2\r\nNew=3\r\n");
    EXPECT_EQ(Inode(), before) << "the file itself was written, not replaced";
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", temp_.Path("missing.ini")));
    chmod(temp_.Dir().c_str(), 0700);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.Dir()), {}), 1)
        << "no file left beside it";
}

} // namespace
