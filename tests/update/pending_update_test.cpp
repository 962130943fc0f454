#include "update/pending_update.h"

#include "file_size_limit.h"
#include "foundation/file_write_error_text.h"
#include "foundation/translation.h"
#include "program_folder.h"
#include "synced_files.h"

#include <cerrno>

namespace {

class PendingUpdateTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        m_actions.wait = [this](int milliseconds) {
            EXPECT_EQ(milliseconds, 500);
            ++m_waits;
            if (m_onWait)
                m_onWait(m_waits);
        };
        m_actions.showMessage = [this](const std::string& text, const std::string& caption) {
            m_messages.push_back(text);
            EXPECT_EQ(caption, TranslateText("Veldris.Net_ZhiNeng_Bian_Ban")) << "the program's title";
        };
        m_actions.startProgram = [this](const std::vector<std::string>& arguments) {
            m_started.push_back(arguments);
            return 0;
        };
    }

    // The message of a new file that could not be copied beside its target.
    static std::string CopyFailure(const std::string& target, int errorNumber) {
        return TranslateText("ZiDong_GengXin_ShiBai_,_WuFa_FuZhi_Xin_WenJian_:") + "\n" + target + "\n" +
               FileWriteErrorText({platform::FileWriteError::Step::Write, errorNumber}) + "\n" +
               TranslateText("Qing_Shou_Dong_GengXin_.");
    }

    PendingUpdateActions m_actions;
    std::function<void(int)> m_onWait;
    int m_waits = 0;
    std::vector<std::string> m_messages;
    std::vector<std::vector<std::string>> m_started;
};

} // namespace

TEST_F(PendingUpdateTest, NothingPendingGoesOn) {
    Write(m_dir + "veldris", "installed");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    // A folder named update whose parent lacks the program is an ordinary program folder.
    Write(m_dir + "UPDATE/veldris", "program");
    UseProgram(m_dir + "UPDATE/veldris");
    std::filesystem::remove(m_dir + "veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    EXPECT_EQ(m_waits, 0);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(m_started.empty());
}

TEST_F(PendingUpdateTest, CaseARemovesTheLeftoverUpdateFolder) {
    Write(m_dir + "veldris", "new");
    Write(m_dir + "Update/veldris", "leftover");
    Write(m_dir + "Update/data.txt", "leftover data");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    EXPECT_EQ(m_waits, 1);
    EXPECT_FALSE(Exists(m_dir + "Update"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PendingUpdateTest, CaseAWaitsWhileTheCopyCannotBeDeleted) {
    // A folder in the copy's place cannot be deleted as a file; it goes away during the second wait.
    std::filesystem::create_directories(m_dir + "Update/veldris");
    Write(m_dir + "Update/other.txt", "x");
    m_onWait = [this](int waits) {
        if (waits == 2)
            std::filesystem::remove(m_dir + "Update/veldris");
    };
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    EXPECT_EQ(m_waits, 2);
    EXPECT_FALSE(Exists(m_dir + "Update"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PendingUpdateTest, CaseAGivesUpAfterTwentyOneAttempts) {
    std::filesystem::create_directories(m_dir + "Update/veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
    EXPECT_EQ(m_waits, 21);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{TranslateText(
                  "ZiDong_GengXin_ShiBai_(_WuFa_ShanChu_Wu_Yong_De_GengXin_WenJian_),_Qing_Shou_Dong_"
                  "GengXin_.")});

    // A deletion that succeeds in the 21st attempt goes on without a message.
    m_waits = 0;
    m_messages.clear();
    m_onWait = [this](int waits) {
        if (waits == 21)
            std::filesystem::remove(m_dir + "Update/veldris");
    };
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    EXPECT_EQ(m_waits, 21);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PendingUpdateTest, CaseBInstallsTheNewFilesAndStartsTheInstalledProgram) {
    Write(m_dir + "veldris", "old program");
    Write(m_dir + "data.txt", "old data");
    Write(m_dir + "keep.txt", "kept");
    Write(m_dir + "update/veldris", "new program");
    Write(m_dir + "update/data.txt", "new data");
    std::filesystem::permissions(m_dir + "update/veldris", std::filesystem::perms(0755));
    UseProgram(m_dir + "update/veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Restart);
    EXPECT_EQ(Read(m_dir + "veldris"), "new program");
    EXPECT_EQ(Read(m_dir + "data.txt"), "new data");
    EXPECT_EQ(Read(m_dir + "keep.txt"), "kept");
    EXPECT_EQ(std::filesystem::status(m_dir + "veldris").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    EXPECT_EQ(m_started, std::vector<std::vector<std::string>>{{m_dir + "veldris"}});
    EXPECT_EQ(m_waits, 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PendingUpdateTest, CaseBWithAFolderInsideNamesItAndKeepsTheOldProgram) {
    Write(m_dir + "veldris", "old program");
    Write(m_dir + "Update/veldris", "new program");
    std::filesystem::create_directories(m_dir + "Update/plugins");
    UseProgram(m_dir + "Update/veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
    EXPECT_EQ(m_messages, std::vector<std::string>{CopyFailure(m_dir + "plugins", EISDIR)});
    EXPECT_EQ(Read(m_dir + "veldris"), "old program");
    EXPECT_TRUE(m_started.empty());
}

TEST_F(PendingUpdateTest, CaseBRetriesTheProgramTwentyOneTimes) {
    // A non-empty folder in the installed program's place cannot be replaced.
    Write(m_dir + "veldris/inside", "x");
    Write(m_dir + "Update/veldris", "new program");
    Write(m_dir + "Update/data.txt", "new data");
    UseProgram(m_dir + "Update/veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
    EXPECT_EQ(m_waits, 21);
    EXPECT_EQ(m_messages, std::vector<std::string>{CopyFailure(m_dir + "veldris", EISDIR)});
    EXPECT_TRUE(m_started.empty());
    // All or nothing: the other file was not installed either, and nothing staged is left behind.
    EXPECT_FALSE(Exists(m_dir + "data.txt"));
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        EXPECT_EQ(entry.path().filename().string().find("veldris."), std::string::npos) << entry.path();
        EXPECT_EQ(entry.path().filename().string().find("data.txt"), std::string::npos) << entry.path();
    }
}

TEST_F(PendingUpdateTest, CaseBFailureWhilePlacingRestoresEveryOldFile) {
    Write(m_dir + "veldris", "old program");
    Write(m_dir + "a.txt", "old a");
    Write(m_dir + "b.txt", "old b");
    // The place where b.txt's old version would wait is taken by a folder: b.txt cannot be replaced.
    Write(m_dir + "b.txt.prev/inside", "x");
    Write(m_dir + "Update/veldris", "new program");
    Write(m_dir + "Update/a.txt", "new a");
    Write(m_dir + "Update/b.txt", "new b");
    Write(m_dir + "Update/c.txt", "new c");
    UseProgram(m_dir + "Update/veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
    EXPECT_EQ(m_messages,
              std::vector<std::string>{TranslateText("ZiDong_GengXin_ShiBai_(_WuFa_ShanChu_YuanWen_Jian") +
                                       m_dir + "b.txt" + TranslateText("),_Qing_Shou_Dong_GengXin_.")});
    EXPECT_EQ(Read(m_dir + "veldris"), "old program");
    EXPECT_EQ(Read(m_dir + "a.txt"), "old a");
    EXPECT_EQ(Read(m_dir + "b.txt"), "old b");
    EXPECT_FALSE(Exists(m_dir + "c.txt"));
    EXPECT_TRUE(m_started.empty());
    for (const char* left : {"veldris.new", "veldris.prev", "a.txt.new", "a.txt.prev", "b.txt.new", "c.txt.new"})
        EXPECT_FALSE(Exists(m_dir + left)) << left;
}

TEST_F(PendingUpdateTest, CaseBFlushesEveryCopyToTheDiskBeforeItIsInPlace) {
    Write(m_dir + "veldris", "old program");
    Write(m_dir + "Update/veldris", "new program");
    Write(m_dir + "Update/data.txt", "new data");
    UseProgram(m_dir + "Update/veldris");
    synced_files::Clear();
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Restart);
    for (const char* name : {"veldris", "data.txt"})
        EXPECT_TRUE(synced_files::WasSynced((m_dir + name).c_str())) << name;
}

TEST_F(PendingUpdateTest, CaseBTellsWhyANewFileCannotBeCopied) {
    Write(m_dir + "veldris", "old program");
    Write(m_dir + "data.bin", "old data");
    Write(m_dir + "Update/veldris", "new program");
    Write(m_dir + "Update/data.bin", std::string(128 * 1024, 'd'));
    UseProgram(m_dir + "Update/veldris");
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{CopyFailure(m_dir + "data.bin", EFBIG)});
    EXPECT_EQ(Read(m_dir + "veldris"), "old program");
    EXPECT_EQ(Read(m_dir + "data.bin"), "old data");
    EXPECT_TRUE(m_started.empty());
}

TEST_F(PendingUpdateTest, TheNextStartRemovesTheCopiesOfAKilledInstall) {
    // An install killed while copying leaves "<file>.new.XXXXXX" beside the file it would have replaced or
    // added. Names that merely look alike, of files that neither folder holds, are the user's.
    const char* killedCopies[] = {"veldris.new.Ab3dE9", "data.txt.new.x1Y2z3", "added.txt.new.QwErTy"};
    const char* kept[] = {"user.txt.new.abcdef", "data.txt.new.ab", "data.txt.new.ab-def",
                          "data.txt.old.abcdef"};
    struct Case {
        std::string name;
        std::string program; // the running program, relative to the program folder
        bool updatePending;  // the update folder holds a new version
        PendingUpdateResult result;
    };
    const Case cases[] = {
        {"an ordinary start", "veldris", false, PendingUpdateResult::Continue},
        {"the start after the installed version", "veldris", true, PendingUpdateResult::Continue},
        {"the new version's start in the update folder", "Update/veldris", true,
         PendingUpdateResult::Restart},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir);
        Write(m_dir + "veldris", "old program");
        Write(m_dir + "data.txt", "old data");
        Write(m_dir + "Update/added.txt", "new file");
        if (c.updatePending)
            Write(m_dir + "Update/veldris", "new program");
        for (const char* name : killedCopies)
            Write(m_dir + name, "half a copy");
        for (const char* name : kept)
            Write(m_dir + name, "the user's");
        std::filesystem::create_directories(m_dir + "data.txt.new.folder");
        UseProgram(m_dir + c.program);
        EXPECT_EQ(FinishPendingUpdate(m_actions), c.result) << c.name;
        for (const char* name : killedCopies)
            EXPECT_FALSE(Exists(m_dir + name)) << c.name << ": " << name;
        for (const char* name : kept)
            EXPECT_EQ(Read(m_dir + name), "the user's") << c.name << ": " << name;
        EXPECT_TRUE(Exists(m_dir + "data.txt.new.folder")) << c.name;
        EXPECT_TRUE(m_messages.empty()) << c.name;
    }
}
