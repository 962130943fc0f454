#include "exchange/save_result_as.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "exchange/list_readers.h"
#include "exchange_test_env.h"
#include "foundation/config_store.h"
#include "foundation/file_utils.h"
#include "foundation/language.h"
#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/fs_path.h"
#include "platform/message_box.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::ReadBytes;
using exchange_test::WriteBytes;

TEST(SaveResultAs, FilterByTheProposedName) {
    const struct {
        const char* name;
        const char* pattern;
        std::string filter;
    } cases[] = {
        {"Veldris.Net_list.xlsx", "*.xlsx", Cp("Excel文件 (") + "*.xlsx)|*.xlsx||"},
        {"Veldris.Net_LIST.CSV", "*.CSV", Cp("CSV(逗号分隔)|*.csv||")},
        {"Veldris.Net_a.txt", "*.txt", Cp("文本文件(制表符分隔)|*.txt||")},
        {"Veldris.Net_a.et", "*.et", Cp("WPS表格文件(") + "*.et)|*.et||"},
        {"Veldris.Net_list", "*.Net_list", ""},
        {"Veldris.Net_a.doc", "*.doc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pattern;
        EXPECT_EQ(SaveFilterFor(c.name, pattern), c.filter);
        EXPECT_EQ(pattern, c.pattern);
    }
}

class SaveResultAsFlow : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
        PlacementModel& m = thePlacementModel;
        m.m_nStudentCount = 1;
        m.m_studentRows.Add(0);
        m.m_classOf = {0};
        m.m_classNumbers.Add(2);
        target = Path("out.csv");
        ui.saveAnswer = target;
        messages->Clear();
    }
    std::string target;
};

TEST_F(SaveResultAsFlow, WritesANewTargetAndRemembersItsFolder) {
    EXPECT_EQ(SaveResultAs(nullptr), 0);
    EXPECT_EQ(ui.proposedName, "Veldris.Net_students_gbk.csv");
    EXPECT_EQ(ReadBytes(target).substr(0, 4), Cp("姓名"));
    EXPECT_EQ(ConfigValue("ExcelSavePath", "", false), m_folder);
}

TEST_F(SaveResultAsFlow, StopsBeforeWriting) {
    const struct {
        const char* name;
        std::string answer;
        bool existing;
        bool oldTaken;
        int yesNo;
        int result;
    } cases[] = {
        {"cancelled", "", false, false, platform::IDYES, -2},
        {"existing, answered No", "out.csv", true, false, platform::IDNO, -3},
        {"backup name taken", "out.csv", true, true, platform::IDYES, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(target.c_str());
        std::remove((target + ".old").c_str());
        ui.saveAnswer = c.answer.empty() ? "" : Path(c.answer);
        if (c.existing)
            WriteBytes(target, "mine");
        if (c.oldTaken)
            WriteBytes(target + ".old", "older");
        messages->AddAnswer(c.yesNo);
        EXPECT_EQ(SaveResultAs(nullptr), c.result);
        if (c.existing) {
            EXPECT_EQ(ReadBytes(target), "mine");
        } else {
            EXPECT_FALSE(FileExists(target));
        }
        if (c.oldTaken) {
            EXPECT_EQ(ReadBytes(target + ".old"), "older");
        }
        messages->Clear();
    }
}

TEST_F(SaveResultAsFlow, BackupIsDroppedAfterSuccessAndRestoredAfterFailure) {
    WriteBytes(target, "mine");
    messages->AddAnswer(platform::IDYES);
    EXPECT_EQ(SaveResultAs(nullptr), 0);
    EXPECT_NE(ReadBytes(target), "mine");
    EXPECT_FALSE(FileExists(target + ".old"));

    // The export fails (its copy is gone): the old file comes back under its own name and the user is told.
    WriteBytes(target, "mine");
    std::remove(RuntimeValue("ExcelCopy", "", false).c_str());
    messages->Clear();
    messages->AddAnswer(platform::IDYES);
    EXPECT_EQ(SaveResultAs(nullptr), 0);
    EXPECT_EQ(ReadBytes(target), "mine");
    EXPECT_FALSE(FileExists(target + ".old"));
    EXPECT_EQ(messages->LastText(), Cp("保存失败,原来的文件已恢复:") + "\r\n" + target);
}

// A folder chosen as the target, through Save As or handed to the export directly, is refused with a
// message and stays where it is with its content.
TEST_F(SaveResultAsFlow, FolderAsTargetIsRefused) {
    std::filesystem::create_directory(target);
    WriteBytes(target + "/inside.txt", "kept");
    const std::string message = Cp("这是一个文件夹,请选择一个文件名:") + "\r\n" + target;
    messages->AddAnswer(platform::IDYES);
    EXPECT_EQ(SaveResultAs(nullptr), -3);
    EXPECT_EQ(messages->LastText(), message);
    EXPECT_EQ(ExportResult(nullptr, target), -1);
    EXPECT_EQ(messages->LastText(), message);
    EXPECT_EQ(messages->Count(), 2u);
    EXPECT_EQ(ReadBytes(target + "/inside.txt"), "kept");
    EXPECT_FALSE(FileExists(target + ".old"));
}

// A list in a folder whose name the code page cannot hold (Korean, emoji) opens, and its result is saved
// under a name with emoji, in language modes 1 and 2; the "?" a lossy name would have held never matched
// the unrelated "result xy.csv" as a pattern.
TEST_F(ExchangeTest, ListNamedOutsideTheCodePageOpensAndSavesInBothModes) {
    const struct {
        const char* langId;
        int codePage;
        const char* fixture;
    } modes[] = {{"0804", platform::kCodePageGbk, "students_gbk.csv"},
                 {"0404", platform::kCodePageBig5, "students_big5.txt"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.fixture);
        setenv("VELDRIS_LANGID", mode.langId, 1);
        ResetLanguageModeForTesting();
        platform::SetSystemCodePage(mode.codePage);
        RebuildTranslationTableForTesting();

        const std::string folder =
            Path(std::string("\xED\x95\x9C\xEA\xB5\xAD \xF0\x9F\x98\x80") + mode.langId);
        std::filesystem::create_directory(folder);
        const std::string source = CopyFixture(mode.fixture);
        std::filesystem::rename(source, folder + "/" + mode.fixture);
        WriteBytes(folder + "/result xy.csv", "unrelated");
        const int read = ReadTextList(platform::FromFileSystemPath(folder + "/" + mode.fixture));
        PlacementModel& m = thePlacementModel;
        m.m_nStudentCount = 1;
        m.m_studentRows.Add(0);
        m.m_classOf = {0};
        m.m_classNumbers.Add(2);
        const std::string target = folder + "/result \xF0\x9F\x98\x80\xF0\x9F\x98\x80.csv";
        ui.saveAnswer = platform::FromFileSystemPath(target);
        messages->Clear();
        const int saved = read == 0 ? SaveResultAs(nullptr) : -100;
        const std::vector<std::string> texts = MessageTexts();

        setenv("VELDRIS_LANGID", "0804", 1);
        ResetLanguageModeForTesting();
        platform::SetSystemCodePage(platform::kCodePageGbk);
        RebuildTranslationTableForTesting();
        ASSERT_EQ(read, 0);
        EXPECT_EQ(saved, 0);
        ASSERT_EQ(texts.size(), 1u) << "only the saved message, no question about an existing file";
        EXPECT_NE(ReadBytes(target).find('2'), std::string::npos);
        EXPECT_EQ(ReadBytes(folder + "/result xy.csv"), "unrelated");
    }
}

TEST_F(SaveResultAsFlow, UnknownListTypeOrNoNameEndsBeforeTheDialog) {
    RuntimeValue("ExcelName", "list.doc", true);
    EXPECT_EQ(SaveResultAs(nullptr), -1);
    EXPECT_EQ(messages->LastText(), Cp("未知文件类型") + "*.doc");
    RuntimeValue("ExcelName", "", true);
    EXPECT_EQ(SaveResultAs(nullptr), -1);
    EXPECT_EQ(ui.proposedName, "");
}

} // namespace
