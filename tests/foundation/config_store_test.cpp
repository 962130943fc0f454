#include "foundation/config_store.h"
#include "foundation/program_info.h"
#include "platform/codepage.h"
#include "platform/fs_path.h"
#include "platform/module_path.h"
#include "platform/private_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace {

// A temporary program folder with the program file "veldris" (or another name) in it.
class ConfigStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "veldris-config-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern + "/";
        UseProgram("veldris");
        m_section = GetUserNameText() + "." + GetComputerNameText();
    }
    void TearDown() override {
        platform::SetSystemCodePage(platform::kCodePageGbk);
        platform::SetModulePathForTesting("");
        ResetConfigStoreForTesting();
        std::filesystem::remove_all(m_dir);
    }

    // Runs as the program file of that name in the folder, as a new process would.
    void UseProgram(const std::string& name) {
        platform::SetModulePathForTesting(m_dir + name);
        ResetConfigStoreForTesting();
    }
    std::string UserFile(const std::string& stem = "veldris") const {
        return m_dir + stem + "_" + GetUserNameText() + ".ini";
    }
    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string FileValue(const std::string& path, const std::string& key, const std::string& section) const {
        return platform::GetPrivateProfileString(section, key, "<missing>", 32768, path);
    }

    std::string m_dir;
    std::string m_section;
};

} // namespace

TEST_F(ConfigStoreTest, FileAndSectionNames) {
    EXPECT_EQ(GetConfigFilePath(), UserFile());
    EXPECT_EQ(GetConfigSection(), m_section);
    // The ".exe" ending is cut in any letter case, and only when it is there.
    UseProgram("App.EXE");
    EXPECT_EQ(GetConfigFilePath(), UserFile("App"));
    UseProgram("App.bin");
    EXPECT_EQ(GetConfigFilePath(), UserFile("App.bin"));
}

TEST_F(ConfigStoreTest, FirstReadOfAMissingKeyWritesTheDefault) {
    EXPECT_EQ(ConfigValue("Local", "", false), "");
    EXPECT_EQ(ConfigValue("NeverTipsMustInclude", "0", false), "0");
    const std::string text = ReadFile(UserFile());
    EXPECT_NE(text.find("[" + m_section + "]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Local=\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("NeverTipsMustInclude=0\r\n"), std::string::npos) << text;
}

TEST_F(ConfigStoreTest, EachKeyIsReadFromTheFileOncePerRun) {
    EXPECT_EQ(ConfigValue("LastLoadType", "xls", false), "xls");
    EXPECT_EQ(ConfigValue("LastLoadType", "csv", false), "xls");
    // Hand edits during a run are not seen...
    platform::WritePrivateProfileString(m_section, "LastLoadType", "txt", UserFile());
    EXPECT_EQ(ConfigValue("LastLoadType", "csv", false), "xls");
    // ...until the next run.
    UseProgram("veldris");
    EXPECT_EQ(ConfigValue("LastLoadType", "csv", false), "txt");
    // Keys compare exactly.
    EXPECT_EQ(ConfigValue("lastloadtype", "other", false), "txt");
}

TEST_F(ConfigStoreTest, WritesGoToTheFileAtOnce) {
    EXPECT_EQ(ConfigValue("HttpServer", "abc ", true), "abc ");
    EXPECT_EQ(ConfigValue("HttpServer", "", false), "abc ");
    EXPECT_EQ(FileValue(UserFile(), "HttpServer", m_section), "abc");
    UseProgram("veldris");
    EXPECT_EQ(ConfigValue("HttpServer", "", false), "abc");
    // A value of white space only reads as the default, which is written back.
    ConfigValue("Flag", "   ", true);
    UseProgram("veldris");
    EXPECT_EQ(ConfigValue("Flag", "N", false), "N");
    EXPECT_EQ(FileValue(UserFile(), "Flag", m_section), "N");
}

// The local file may end its lines in CR LF or, written on Linux, in LF alone; its headers may have blanks
// around them.
TEST_F(ConfigStoreTest, MigratesOnlyThisUsersSectionFromTheLocalFile) {
    const struct {
        std::string blank;
        std::string lineEnd;
    } forms[] = {{"", "\r\n"}, {"", "\n"}, {" ", "\r\n"}};
    for (const auto& [blank, lineEnd] : forms) {
        SCOPED_TRACE(testing::PrintToString(blank + lineEnd));
        const std::string local = m_dir + "veldris_Local.ini";
        std::filesystem::remove(UserFile());
        UseProgram("veldris");
        WriteFile(local, "[other.PC]" + lineEnd + "ExcelLoadPath=/elsewhere/" + lineEnd + "[" + m_section +
                             "]" + blank + lineEnd + "ExcelLoadPath=/lists/" + lineEnd + ";Comment=1" +
                             lineEnd + "Empty=" + lineEnd + "HttpServer=10.0.0.1" + lineEnd + "[next]" +
                             lineEnd + "NotMine=1" + lineEnd);
        EXPECT_EQ(ConfigValue("ExcelLoadPath", "/default/", false), "/lists/");
        EXPECT_EQ(FileValue(UserFile(), "ExcelLoadPath", m_section), "/lists/");
        EXPECT_EQ(FileValue(UserFile(), "HttpServer", m_section), "10.0.0.1");
        EXPECT_EQ(FileValue(UserFile(), "Empty", m_section), "");
        EXPECT_EQ(FileValue(UserFile(), "Comment", m_section), "<missing>");
        EXPECT_EQ(FileValue(UserFile(), "ExcelLoadPath", "other.PC"), "<missing>");
        EXPECT_EQ(FileValue(UserFile(), "NotMine", m_section), "<missing>");
        EXPECT_EQ(FileValue(local, "ExcelLoadPath", m_section), "/lists/");
    }
}

TEST_F(ConfigStoreTest, NoMigrationOnceThePerUserFileExists) {
    WriteFile(m_dir + "veldris_Local.ini", "[" + m_section + "]\r\nExcelLoadPath=/lists/\r\n");
    WriteFile(UserFile(), "[" + m_section + "]\r\nLocal=x\r\n");
    EXPECT_EQ(ConfigValue("ExcelLoadPath", "/default/", false), "/default/");
    EXPECT_EQ(ConfigValue("Local", "", false), "x");
}

// A program folder whose name the code page cannot hold (emoji, Korean) keeps its settings from one run
// to the next in both code pages: the program's path as the system gives it names the real folder.
TEST_F(ConfigStoreTest, ProgramFolderWithANameOutsideTheCodePageKeepsItsSettings) {
    for (int codePage : {platform::kCodePageGbk, platform::kCodePageBig5}) {
        platform::SetSystemCodePage(codePage);
        const std::string folder = m_dir + "\xF0\x9F\x98\x80 \xED\x95\x9C" + std::to_string(codePage);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        platform::SetModulePathForTesting(platform::FromFileSystemPath(folder + "/veldris"));
        ResetConfigStoreForTesting();
        ConfigValue("HttpServer", "example", true);
        ResetConfigStoreForTesting();
        EXPECT_EQ(ConfigValue("HttpServer", "", false), "example") << codePage;
        EXPECT_TRUE(std::filesystem::exists(folder + "/veldris_" +
                                            platform::ToFileSystemPath(GetUserNameText()) + ".ini"));
    }
}
