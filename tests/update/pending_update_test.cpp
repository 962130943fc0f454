#include "update/pending_update.h"

#include "file_calls.h"
#include "file_size_limit.h"
#include "foundation/file_write_error_text.h"
#include "foundation/translation.h"
#include "program_folder.h"
#include "synced_files.h"
#include "test_files.h"
#include "update/download_mark.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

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

    // The message of an install step that failed on path: the step's text, the path, the cause as the
    // system's error means at that step, and the advice to update by hand.
    static std::string StepFailed(const char* stepKey, const std::string& path,
                                  const platform::FileWriteError& cause) {
        return TranslateText(stepKey) + "\n" + path + "\n" + FileWriteErrorText(cause) + "\n" +
               TranslateText("Qing_Shou_Dong_GengXin_.");
    }

    // A file that could not take its new content by a rename.
    static std::string NotRenamed(const std::string& target, int errorNumber) {
        return StepFailed("ZiDong_GengXin_ShiBai_,_WuFa_GaiMing_TiHuan_WenJian_:", target,
                          {platform::FileWriteError::Step::Replace, errorNumber});
    }

    // Plants an installed version, a new one in the update folder, and files of the user's own, two of them
    // named as the install would name the copy of data.txt and the old program's second name. Each file of
    // a version holds `bytes` bytes more.
    void PlantVersions(std::size_t bytes = 0) {
        std::filesystem::remove_all(m_dir);
        const auto filled = [bytes](const std::string& text, char fill) {
            return text + std::string(bytes, fill);
        };
        m_old = {{"veldris", filled("old program", 'p')}, {"data.txt", filled("old data", 'd')}};
        m_new = {{"veldris", filled("new program", 'P')},
                 {"data.txt", filled("new data", 'D')},
                 {"added.txt", filled("new file", 'A')}};
        m_user = {{"keep.txt", "the user's"},
                  {"data.txt.new", "the user's copy"},
                  {"x.new", "the user's new"},
                  {"veldris.prev", "the user's program"}};
        for (const auto& [name, content] : m_old)
            Write(m_dir + name, content);
        for (const auto& [name, content] : m_new)
            Write(m_dir + "Update/" + name, content);
        for (const auto& [name, content] : m_user)
            Write(m_dir + name, content);
        for (const std::string& program : {m_dir + "veldris", m_dir + "Update/veldris"})
            std::filesystem::permissions(program, std::filesystem::perms(0755));
    }

    // "old" or "new" when the program folder holds one whole version of PlantVersions, with an executable
    // program file, and the user's files, and nothing else (the update folder aside); else what it holds.
    std::string Holds() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            if (entry.path().filename() != "Update")
                found[entry.path().filename().string()] =
                    entry.is_regular_file() ? Read(entry.path().string()) : "a folder";
        const auto with = [this](const std::map<std::string, std::string>& version) {
            std::map<std::string, std::string> all = m_user;
            all.insert(version.begin(), version.end());
            return all;
        };
        const bool runs = (std::filesystem::status(m_dir + "veldris").permissions() &
                           std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
        if (runs && found == with(m_old))
            return "old";
        if (runs && found == with(m_new))
            return "new";
        std::string held = runs ? "" : "a program that cannot run;";
        for (const auto& [name, content] : found) {
            held += " " + name + ":";
            held += m_old.count(name) && m_old.at(name) == content   ? "old"
                    : m_new.count(name) && m_new.at(name) == content ? "new"
                    : m_user.count(name) && m_user.at(name) == content
                        ? "the user's"
                        : std::to_string(content.size()) + " bytes";
        }
        return held;
    }

    bool RecordStands() const {
        return Exists(m_dir + "Update/Veldris.placing") || Exists(m_dir + "Update/Veldris.takeback");
    }

    // Runs the install, as the new version started from the update folder does, in a child process; the
    // watcher sees the child's file-system calls. Returns the install's result, or 128 + the signal that
    // ended the child.
    int InstallInChild(const file_calls::Watcher& watcher) {
        return test_files::RunInChildProcess([&] {
            UseProgram(m_dir + "Update/veldris");
            file_calls::Watch(watcher);
            const PendingUpdateResult result = FinishPendingUpdate(m_actions);
            file_calls::Watch({});
            return static_cast<int>(result);
        });
    }

    // A watcher that ends the process at the k-th call.
    static file_calls::Watcher KillAtCall(int k) {
        return [k, calls = 0](const file_calls::Call&) mutable {
            if (++calls == k)
                raise(SIGKILL);
            return 0;
        };
    }

    // A watcher that ends the process at the first call of the function whose first path ends so.
    static file_calls::Watcher KillAtFirst(const char* function, const char* ending = "") {
        return [function, ending](const file_calls::Call& call) {
            if (std::string(call.name) == function && call.path && std::string(call.path).ends_with(ending))
                raise(SIGKILL);
            return 0;
        };
    }

    // The watcher, with every link refused (EPERM) as the system refuses a second name of a file on a FAT
    // disk, or of a file of another owner where the kernel protects hard links. The install's own new files
    // get their names all the same (linkat).
    static file_calls::Watcher RefusingLinks(file_calls::Watcher watcher) {
        return [watcher](const file_calls::Call& call) {
            if (const int error = watcher(call))
                return error;
            return std::string(call.name) == "link" ? EPERM : 0;
        };
    }

    // The watcher on a file system like FAT: no unnamed files (an open of a folder for writing, as an unnamed
    // file is made, fails with EOPNOTSUPP) and no second names, so each new file has a temporary name first.
    static file_calls::Watcher OnFat(file_calls::Watcher watcher) {
        return RefusingLinks([watcher](const file_calls::Call& call) {
            if (const int error = watcher(call))
                return error;
            return std::string(call.name).starts_with("open") && std::filesystem::is_directory(call.path)
                       ? EOPNOTSUPP
                       : 0;
        });
    }

    // How many calls a whole install makes.
    int CountInstallCalls() {
        return test_files::RunInChildProcess([&] {
            int calls = 0;
            UseProgram(m_dir + "Update/veldris");
            file_calls::Watch([&calls](const file_calls::Call&) { return ++calls, 0; });
            const PendingUpdateResult result = FinishPendingUpdate(m_actions);
            file_calls::Watch({});
            return result == PendingUpdateResult::Restart && calls < 128 ? calls : 0;
        });
    }

    // The next start of the program in the program folder, in this process: it finishes what was cut
    // short, and a program that it starts in its place starts in turn. The result of the last start.
    PendingUpdateResult StartTheInstalledProgram() {
        PendingUpdateResult result = PendingUpdateResult::Restart;
        std::string program = m_dir + "veldris";
        for (int start = 0; start < 4 && result == PendingUpdateResult::Restart; ++start) {
            UseProgram(program);
            result = FinishPendingUpdate(m_actions);
            if (result == PendingUpdateResult::Restart)
                program = m_started.back().front();
        }
        return result;
    }

    // The next start of the installed program: it finishes what was cut short without a message and removes
    // the update folder. What the program folder holds then (Holds()).
    std::string NextStartLeaves() {
        m_messages.clear();
        EXPECT_EQ(StartTheInstalledProgram(), PendingUpdateResult::Continue);
        EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
        EXPECT_FALSE(Exists(m_dir + "Update"));
        return Holds();
    }

    PendingUpdateActions m_actions;
    std::function<void(int)> m_onWait;
    int m_waits = 0;
    std::vector<std::string> m_messages;
    std::vector<std::vector<std::string>> m_started;
    std::map<std::string, std::string> m_old, m_new, m_user;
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

// A link named like the update folder is not the update folder: the start neither empties the folder it
// leads to nor removes it, whatever that folder holds.
TEST_F(PendingUpdateTest, CaseALeavesALinkNamedLikeTheUpdateFolder) {
    Write(m_dir + "veldris", "installed");
    Write(m_dir + "elsewhere/veldris", "a program of the user's");
    Write(m_dir + "elsewhere/notes.txt", "the user's notes");
    Write(m_dir + "elsewhere/Veldris.placing", "the user's");
    std::filesystem::create_directory_symlink(m_dir + "elsewhere", m_dir + "Update");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir + "Update"));
    for (const char* name : {"veldris", "notes.txt", "Veldris.placing"})
        EXPECT_TRUE(Exists(m_dir + "elsewhere/" + name)) << name;
    EXPECT_EQ(m_waits, 0);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(m_started.empty());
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

// A folder of the user's own in the place of a file of the new version cannot be replaced: the install
// refuses it before its record exists, so that a kill at any of its calls leaves no record that no start
// can finish, and the next start goes on with the old version and the folder.
TEST_F(PendingUpdateTest, CaseBRefusesAFolderInAFilesPlaceBeforeItBegins) {
    int failedAt = 0;
    for (int k = 1; failedAt == 0 && k < 1000; ++k) {
        SCOPED_TRACE("killed at call " + std::to_string(k));
        PlantVersions();
        std::filesystem::remove(m_dir + "data.txt");
        Write(m_dir + "data.txt/inside", "the user's");
        m_old.erase("data.txt");
        m_user["data.txt"] = "a folder";
        if (InstallInChild(KillAtCall(k)) != 128 + SIGKILL)
            failedAt = k;
        EXPECT_EQ(NextStartLeaves(), "old");
    }
    EXPECT_EQ(failedAt, 1) << "the calls before the install refused the folder";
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
    // Each file that cannot take its new content in turn, the first (the program) to the last.
    for (const char* failing : {"veldris", "data.txt", "added.txt"}) {
        SCOPED_TRACE(failing);
        PlantVersions();
        m_messages.clear();
        m_started.clear();
        UseProgram(m_dir + "Update/veldris");
        const std::string target = m_dir + failing;
        file_calls::Watch([&](const file_calls::Call& call) {
            return std::string(call.name) == "rename" && call.path2 == target ? EACCES : 0;
        });
        EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
        file_calls::Watch({});
        EXPECT_EQ(m_messages, std::vector<std::string>{NotRenamed(target, EACCES)});
        EXPECT_EQ(Holds(), "old");
        EXPECT_FALSE(RecordStands());
        EXPECT_TRUE(m_started.empty());
    }
}

// A step of the install that fails on a file is told by what the step did (read an old file, keep it for a
// take-back, rename, remove) and by its cause; every file stays old, or, for a start that finishes a killed
// install, new.
TEST_F(PendingUpdateTest, AFailedInstallStepIsToldWithTheStepAndItsCause) {
    using Step = platform::FileWriteError::Step;
    struct Case {
        const char* what;
        bool linksRefused; // the copy of an old file in place of its second name
        const char* call;  // the call that fails (by the start of its name), on the path ending so
        const char* ending;
        int error;
        bool afterKill;      // the install is killed at its first rename and the next start finishes it
        const char* stepKey; // what the message says
        const char* file;
        platform::FileWriteError cause;
    };
    const Case cases[] = {
        // A file of another owner that the user may not read: no second name, and no copy.
        {"an old file that may not be read",
         true,
         "",
         "",
         0,
         false,
         "ZiDong_GengXin_ShiBai_,_WuFa_DuQu_YuanWenJian_:",
         "data.txt",
         {Step::Target, EACCES}},
        {"a second name on a full disk",
         false,
         "link",
         "data.txt.prev",
         ENOSPC,
         false,
         "ZiDong_GengXin_ShiBai_,_WuFa_BeiFen_YuanWenJian_:",
         "data.txt",
         {Step::Create, ENOSPC}},
        {"a copy of an old file on a full disk",
         true,
         "linkat",
         "data.txt.prev",
         ENOSPC,
         false,
         "ZiDong_GengXin_ShiBai_,_WuFa_BeiFen_YuanWenJian_:",
         "data.txt",
         {Step::Replace, ENOSPC}},
        {"a rename in a folder that may not be written",
         false,
         "rename",
         "data.txt",
         EACCES,
         false,
         "ZiDong_GengXin_ShiBai_,_WuFa_GaiMing_TiHuan_WenJian_:",
         "data.txt",
         {Step::Replace, EACCES}},
        {"a second name that cannot be removed",
         false,
         "unlink",
         "data.txt.prev",
         EACCES,
         true,
         "ZiDong_GengXin_ShiBai_,_WuFa_ShanChu_WenJian_:",
         "data.txt.prev",
         {Step::Replace, EACCES}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlantVersions();
        m_messages.clear();
        m_started.clear();
        if (c.afterKill) {
            ASSERT_EQ(InstallInChild(KillAtFirst("rename")), 128 + SIGKILL);
        }
        file_calls::Watcher watcher = [&c](const file_calls::Call& call) {
            return *c.call && std::string(call.name) == c.call &&
                           std::string(call.path2 ? call.path2 : call.path).ends_with(c.ending)
                       ? c.error
                       : 0;
        };
        if (!*c.call)
            file_calls::FailReadsOf(m_dir + c.file, EACCES);
        file_calls::Watch(c.linksRefused ? RefusingLinks(watcher) : watcher);
        UseProgram(m_dir + (c.afterKill ? "veldris" : "Update/veldris"));
        EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
        file_calls::Watch({});
        file_calls::FailReadsOf("", 0);
        EXPECT_EQ(m_messages, std::vector<std::string>{StepFailed(c.stepKey, m_dir + c.file, c.cause)});
        EXPECT_TRUE(m_started.empty());
        if (c.afterKill) {
            EXPECT_EQ(NextStartLeaves(), "new");
        } else {
            EXPECT_EQ(Holds(), "old");
            EXPECT_FALSE(RecordStands());
        }
    }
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

// An install killed once its copies are complete, as its first file takes its new content, leaves them beside
// the files. The next start, of either program, puts them in place; the user's own files named alike stay.
TEST_F(PendingUpdateTest, TheNextStartRemovesTheCopiesOfAKilledInstall) {
    PlantVersions();
    ASSERT_EQ(InstallInChild([](const file_calls::Call& call) {
                  const std::string name = call.name;
                  if (name == "rename" || name == "renameat" || name == "renameat2")
                      raise(SIGKILL);
                  return 0;
              }),
              128 + SIGKILL);
    EXPECT_TRUE(Exists(m_dir + "veldris.new")) << "the killed install's copy of the program";
    EXPECT_EQ(Read(m_dir + "data.txt.new"), "the user's copy");

    EXPECT_EQ(NextStartLeaves(), "new");
}

// Killed at any of its file-system calls (the k-th, for every k until one that the install no longer
// reaches), the install leaves a folder that the next start makes one whole version, with nothing of the
// install's own left: from the moment its record is on the disk, the new version. So too where the system
// makes no second name of an old file and the install copies it instead.
TEST_F(PendingUpdateTest, AnInstallKilledAtAnyCallIsFinishedOrTakenBackByTheNextStart) {
    enum FileSystem { Usual, LinksRefused, Fat };
    for (const FileSystem system : {Usual, LinksRefused, Fat}) {
        SCOPED_TRACE(system == Usual ? "links made" : system == LinksRefused ? "links refused" : "FAT");
        const auto watched = [system](file_calls::Watcher watcher) {
            return system == Usual          ? watcher
                   : system == LinksRefused ? RefusingLinks(std::move(watcher))
                                            : OnFat(std::move(watcher));
        };
        PlantVersions();
        ASSERT_EQ(InstallInChild(watched([](const file_calls::Call&) { return 0; })),
                  static_cast<int>(PendingUpdateResult::Restart));
        ASSERT_EQ(NextStartLeaves(), "new");

        int completedAt = 0;
        int firstNew = 0;
        for (int k = 1; completedAt == 0 && k < 1000; ++k) {
            SCOPED_TRACE("killed at call " + std::to_string(k));
            PlantVersions();
            const int ended = InstallInChild(watched(KillAtCall(k)));
            if (ended != 128 + SIGKILL) {
                EXPECT_EQ(ended, static_cast<int>(PendingUpdateResult::Restart));
                completedAt = k;
            }
            // A folder that is not one whole version always has the record that says how to finish it.
            const std::string held = Holds();
            EXPECT_TRUE(held == "old" || held == "new" || RecordStands()) << held;

            const std::string after = NextStartLeaves();
            if (after == "new" && firstNew == 0)
                firstNew = k;
            EXPECT_EQ(after, firstNew != 0 ? "new" : "old");
        }
        EXPECT_GT(completedAt, 20) << "the install's calls";
        EXPECT_GT(firstNew, 1);
        std::cout << "[          ] "
                  << (system == Usual          ? ""
                      : system == LinksRefused ? "links refused: "
                                               : "FAT: ")
                  << completedAt - 1 << " kill points; the old version stays before call " << firstNew
                  << ", the new one from there on" << std::endl;
    }
}

// Failing at any of its file-system calls, the install takes every file back (or, once every file is new,
// goes on), and the next start leaves one whole version and nothing of the install's own.
TEST_F(PendingUpdateTest, AnInstallThatFailsAtAnyCallLeavesOneWholeVersion) {
    PlantVersions();
    const int calls = CountInstallCalls();
    ASSERT_GT(calls, 20);
    for (int k = 1; k <= calls; ++k) {
        SCOPED_TRACE("call " + std::to_string(k) + " fails");
        PlantVersions();
        const int ended = InstallInChild(
            [k, count = 0](const file_calls::Call&) mutable { return ++count == k ? EIO : 0; });
        if (ended == static_cast<int>(PendingUpdateResult::Failed)) {
            EXPECT_EQ(Holds(), "old");
            EXPECT_FALSE(RecordStands());
        } else {
            EXPECT_EQ(ended, static_cast<int>(PendingUpdateResult::Restart));
        }
        const std::string before = Holds();
        EXPECT_EQ(NextStartLeaves(), ended == static_cast<int>(PendingUpdateResult::Failed) ? "old" : "new")
            << before;
    }
}

// The start that finishes a killed install may itself be killed at any of its calls: the start after it
// finishes the install.
TEST_F(PendingUpdateTest, AStartKilledWhileItFinishesAnInstallLeavesItToTheNextStart) {
    // The install is killed after its copies are complete, as its program file takes its new content, and
    // as the second names of the old files go.
    const std::pair<const char*, file_calls::Watcher> installKills[] = {
        {"at the first rename", KillAtFirst("rename")},
        {"at the second rename",
         [calls = 0](const file_calls::Call& call) mutable {
             if (std::string(call.name) == "rename" && ++calls == 2)
                 raise(SIGKILL);
             return 0;
         }},
        {"as the second names go", KillAtFirst("unlink", ".prev.2")},
    };
    for (const auto& [when, watcher] : installKills) {
        int completedAt = 0;
        for (int j = 1; completedAt == 0 && j < 1000; ++j) {
            SCOPED_TRACE(std::string("install killed ") + when + ", its next start at call " +
                         std::to_string(j));
            PlantVersions();
            ASSERT_EQ(InstallInChild(watcher), 128 + SIGKILL);
            const int ended = test_files::RunInChildProcess([&] {
                UseProgram(m_dir + "veldris");
                file_calls::Watch(KillAtCall(j));
                const PendingUpdateResult result = FinishPendingUpdate(m_actions);
                file_calls::Watch({});
                return static_cast<int>(result);
            });
            if (ended != 128 + SIGKILL) {
                EXPECT_EQ(ended, static_cast<int>(PendingUpdateResult::Continue));
                completedAt = j;
            }
            const std::string held = Holds();
            EXPECT_TRUE(held == "new" || RecordStands()) << held;

            EXPECT_EQ(NextStartLeaves(), "new");
        }
        EXPECT_GT(completedAt, 5) << when;
    }
}

// An install whose file cannot take its new content takes every file back; killed at any call while it
// does, it leaves the folder to the next start, which takes back what is left (or, killed before the record
// says so, finishes the install).
TEST_F(PendingUpdateTest, AFailedInstallKilledWhileItTakesTheFilesBackIsTakenBackByTheNextStart) {
    int completedAt = 0;
    int takenBackByTheNextStart = 0;
    for (int j = 1; completedAt == 0 && j < 1000; ++j) {
        SCOPED_TRACE("killed at call " + std::to_string(j) + " after the failure");
        PlantVersions();
        // The program file is new by then; data.txt cannot be replaced.
        const std::string target = m_dir + "data.txt";
        const int ended = InstallInChild([&target, j, after = 0](const file_calls::Call& call) mutable {
            if (after > 0 && ++after == j + 1)
                raise(SIGKILL);
            if (std::string(call.name) == "rename" && call.path2 == target) {
                after = 1;
                return EACCES;
            }
            return 0;
        });
        if (ended != 128 + SIGKILL) {
            EXPECT_EQ(ended, static_cast<int>(PendingUpdateResult::Failed));
            EXPECT_EQ(Holds(), "old");
            completedAt = j;
        }
        const std::string held = Holds();
        EXPECT_TRUE(held == "old" || RecordStands()) << held;
        const bool takingBack = Exists(m_dir + "Update/Veldris.takeback");

        const std::string after = NextStartLeaves();
        EXPECT_TRUE(after == "old" || after == "new") << after;
        if (takingBack) {
            EXPECT_EQ(after, "old");
            ++takenBackByTheNextStart;
        }
    }
    EXPECT_GT(takenBackByTheNextStart, 3);
}

// The new version started again from the update folder after a kill (by hand, say) finishes the install,
// or takes it back and installs afresh, and starts the installed program.
TEST_F(PendingUpdateTest, TheNewVersionStartedAgainAfterAKillInstallsItself) {
    const std::string data = m_dir + "data.txt";
    const std::pair<const char*, file_calls::Watcher> kills[] = {
        {"before its record is written", KillAtCall(1)},
        {"as its first file takes its new content", KillAtFirst("rename")},
        {"while it takes the files back",
         [&data, taking = false](const file_calls::Call& call) mutable {
             if (taking && std::string(call.name) == "rename")
                 raise(SIGKILL);
             if (std::string(call.name) == "rename" && call.path2 == data) {
                 taking = true;
                 return EACCES;
             }
             return 0;
         }},
    };
    for (const auto& [when, watcher] : kills) {
        SCOPED_TRACE(when);
        PlantVersions();
        m_started.clear();
        ASSERT_EQ(InstallInChild(watcher), 128 + SIGKILL);
        UseProgram(m_dir + "Update/veldris");
        EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Restart);
        EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
        EXPECT_EQ(m_started, std::vector<std::vector<std::string>>{{m_dir + "veldris"}});
        EXPECT_EQ(NextStartLeaves(), "new");
    }
}

// Killed by a signal from outside at random moments (files of 512 KiB make the install last a while), the
// install leaves a folder that the next start makes one whole version. Where a kill lands depends on
// timing; what must hold after it does not.
TEST_F(PendingUpdateTest, AnInstallKilledAtRandomMomentsIsFinishedOrTakenBackByTheNextStart) {
    // Runs the install in a child and kills it `delay` after it begins; a zero delay lets it run. The
    // time the install ran.
    const auto installAndKill = [this](std::chrono::microseconds delay) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            UseProgram(m_dir + "Update/veldris");
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1)
                _exit(1);
            _exit(static_cast<int>(FinishPendingUpdate(m_actions)));
        }
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        const auto began = std::chrono::steady_clock::now();
        if (delay.count() > 0) {
            std::this_thread::sleep_for(delay);
            kill(child, SIGKILL);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                     began);
    };
    PlantVersions(512 << 10);
    const std::chrono::microseconds whole = installAndKill(std::chrono::microseconds(0));
    ASSERT_EQ(StartTheInstalledProgram(), PendingUpdateResult::Continue);
    ASSERT_EQ(Holds(), "new");

    std::mt19937 random(46);
    std::uniform_int_distribution<long> moment(1, std::max<long>(2, whole.count()));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::chrono::microseconds delay(moment(random));
        SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us of " +
                     std::to_string(whole.count()));
        PlantVersions(512 << 10);
        installAndKill(delay);
        const std::string held = Holds();
        EXPECT_TRUE(held == "old" || held == "new" || RecordStands()) << held;
        const std::string after = NextStartLeaves();
        EXPECT_TRUE(after == "old" || after == "new") << after;
    }
}

// A start that cannot finish an install (here: a full disk) says why and keeps the record and the update
// folder, the only whole copy of the new version, so that a later start finishes it.
TEST_F(PendingUpdateTest, AStartThatCannotFinishAnInstallKeepsTheUpdateFolder) {
    PlantVersions(128 * 1024);
    ASSERT_EQ(InstallInChild(KillAtFirst("rename")), 128 + SIGKILL);
    UseProgram(m_dir + "veldris");
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{CopyFailure(m_dir + "veldris", EFBIG)});
    EXPECT_TRUE(RecordStands());
    EXPECT_EQ(Read(m_dir + "Update/data.txt"), m_new["data.txt"]);
    EXPECT_TRUE(Exists(m_dir + "veldris"));

    EXPECT_EQ(NextStartLeaves(), "new");
}

// True when the process waits for a lock, as the system's list of locks shows it.
static bool WaitsForLock(pid_t process) {
    std::ifstream locks("/proc/locks");
    const std::string waiter = " " + std::to_string(process) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos)
            return true;
    return false;
}

// Two starts at once after a kill (a double click): while the first finishes the install, the second waits
// for it and then finds it finished. Neither fails, and nothing of the install's own is left.
TEST_F(PendingUpdateTest, TwoStartsAtOnceFinishAnInstallOnce) {
    PlantVersions();
    ASSERT_EQ(InstallInChild(KillAtFirst("rename")), 128 + SIGKILL);
    // The first start stops at its first rename until it is let go.
    int reached[2], letGo[2];
    ASSERT_EQ(pipe(reached), 0);
    ASSERT_EQ(pipe(letGo), 0);
    const auto start = [this](const std::function<void()>& watch) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            UseProgram(m_dir + "veldris");
            watch();
            _exit(static_cast<int>(FinishPendingUpdate(m_actions)));
        }
        return child;
    };
    const pid_t first = start([&] {
        file_calls::Watch([&, stopped = false](const file_calls::Call& call) mutable {
            char byte = 1;
            if (!stopped && std::string(call.name) == "rename") {
                stopped = true;
                if (write(reached[1], &byte, 1) != 1 || read(letGo[0], &byte, 1) != 1)
                    _exit(99);
            }
            return 0;
        });
    });
    char byte = 0;
    ASSERT_EQ(read(reached[0], &byte, 1), 1);
    const pid_t second = start([] {});
    // The second start waits for the first, or, were nothing to hold it, runs to its end meanwhile.
    int secondStatus = -1;
    for (int waited = 0; waited < 60000 && !WaitsForLock(second); ++waited) {
        if (waitpid(second, &secondStatus, WNOHANG) == second)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(write(letGo[1], &byte, 1), 1);
    int firstStatus = -1;
    ASSERT_EQ(waitpid(first, &firstStatus, 0), first);
    if (secondStatus == -1) {
        ASSERT_EQ(waitpid(second, &secondStatus, 0), second);
    }
    for (const int fd : {reached[0], reached[1], letGo[0], letGo[1]})
        close(fd);
    const int goesOn = static_cast<int>(PendingUpdateResult::Continue);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == goesOn) << firstStatus;
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == goesOn) << secondStatus;
    EXPECT_EQ(Holds(), "new");
    EXPECT_FALSE(Exists(m_dir + "Update"));
}

// A record that cannot be read whole (damaged, emptied, cut short) says only that an install began, and the
// program folder may hold a mix of the versions: the next start keeps the update folder, the only whole copy
// of the new version, and starts that version, which installs itself afresh. The names the first install
// made stay, as they cannot be told from the user's own; every file of the new version is in place.
TEST_F(PendingUpdateTest, ARecordThatCannotBeReadLeavesTheNewVersionToInstallItself) {
    const std::pair<const char*, std::function<std::string(const std::string&)>> damages[] = {
        {"emptied", [](const std::string&) { return std::string(); }},
        {"other bytes", [](const std::string&) { return std::string("\x01\x02 not a record\n"); }},
        {"cut after the program file's line",
         [](const std::string& record) {
             return record.substr(0, record.find('\n', record.find("\nreplace ") + 1) + 1);
         }},
        {"cut within a line", [](const std::string& record) { return record.substr(0, record.size() - 3); }},
    };
    const auto newVersionInPlace = [this] {
        for (const auto& [name, content] : m_new)
            EXPECT_EQ(Read(m_dir + name), content) << name;
        for (const auto& [name, content] : m_user)
            EXPECT_EQ(Read(m_dir + name), content) << name;
    };
    for (const auto& [damage, damaged] : damages) {
        // Killed as the second file takes its new content: the program file is new, the others old.
        for (const int renames : {1, 2}) {
            SCOPED_TRACE(std::string(damage) + ", killed after " + std::to_string(renames) + " renames");
            PlantVersions();
            ASSERT_EQ(InstallInChild([renames, calls = 0](const file_calls::Call& call) mutable {
                          if (std::string(call.name) == "rename" && ++calls > renames)
                              raise(SIGKILL);
                          return 0;
                      }),
                      128 + SIGKILL);
            Write(m_dir + "Update/Veldris.placing", damaged(Read(m_dir + "Update/Veldris.placing")));
            m_messages.clear();
            m_started.clear();
            EXPECT_EQ(StartTheInstalledProgram(), PendingUpdateResult::Continue);
            EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
            ASSERT_FALSE(m_started.empty());
            EXPECT_EQ(m_started.front(), std::vector<std::string>{m_dir + "Update/veldris"});
            EXPECT_FALSE(Exists(m_dir + "Update"));
            newVersionInPlace();
        }
    }

    // The fresh install killed as its record takes the place of the one that cannot be read leaves the
    // record's temporary file in the update folder: it is not a file of the new version.
    PlantVersions();
    Write(m_dir + "Update/Veldris.placing", "not a record");
    ASSERT_EQ(InstallInChild(KillAtFirst("rename")), 128 + SIGKILL);
    m_messages.clear();
    EXPECT_EQ(StartTheInstalledProgram(), PendingUpdateResult::Continue);
    EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
    EXPECT_FALSE(Exists(m_dir + "Update"));
    newVersionInPlace();

    // A link in the record's place is not the install's record: the fresh install's record is not written
    // where it leads.
    PlantVersions();
    std::filesystem::create_symlink("../keep.txt", m_dir + "Update/Veldris.placing");
    m_started.clear();
    EXPECT_EQ(NextStartLeaves(), "new");
    EXPECT_EQ(m_started.front(), std::vector<std::string>{m_dir + "Update/veldris"});

    // The fresh install that fails keeps its record, which the next start finishes forwards: a take-back
    // would lead to the mix again.
    PlantVersions();
    Write(m_dir + "veldris", m_new["veldris"]);
    Write(m_dir + "Update/Veldris.takeback", "not a record");
    UseProgram(m_dir + "Update/veldris");
    file_calls::Watch([this](const file_calls::Call& call) {
        return std::string(call.name) == "rename" && call.path2 == m_dir + "data.txt" ? EACCES : 0;
    });
    m_messages.clear();
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Failed);
    file_calls::Watch({});
    EXPECT_EQ(m_messages, std::vector<std::string>{NotRenamed(m_dir + "data.txt", EACCES)});
    EXPECT_TRUE(Exists(m_dir + "Update/Veldris.placing"));
    EXPECT_FALSE(Exists(m_dir + "Update/Veldris.takeback"));
    EXPECT_EQ(NextStartLeaves(), "new");
}

// The start that finishes an install may be the old program's, which the folder no longer holds once it is
// done: it starts the new one in its place. The new program's own start goes on.
TEST_F(PendingUpdateTest, TheOldProgramThatFinishesAnInstallStartsTheNewOne) {
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older ? "the old program" : "the new program");
        PlantVersions();
        m_started.clear();
        ASSERT_EQ(InstallInChild(KillAtFirst("rename")), 128 + SIGKILL);
        ASSERT_TRUE(Exists(m_dir + "Update/Veldris.placing"));
        if (older) {
            // The record names the version it places; this process is that version, so the record is made
            // to name another.
            std::string record = Read(m_dir + "Update/Veldris.placing");
            const std::size_t at = record.find("\nversion ");
            ASSERT_NE(at, std::string::npos);
            record.replace(at, record.find('\n', at + 1) - at, "\nversion 9.999");
            Write(m_dir + "Update/Veldris.placing", record);
        }
        UseProgram(m_dir + "veldris");
        EXPECT_EQ(FinishPendingUpdate(m_actions),
                  older ? PendingUpdateResult::Restart : PendingUpdateResult::Continue);
        EXPECT_EQ(m_started, older ? std::vector<std::vector<std::string>>{{m_dir + "veldris"}}
                                   : std::vector<std::vector<std::string>>{});
        EXPECT_EQ(Holds(), "new");
        EXPECT_FALSE(Exists(m_dir + "Update"));
    }
}

// What a download leaves in the update folder when it is killed midway (a part of the archive, its mark
// not saying that the new version is whole), or when its archive lacks the program (the archive's other
// files), is removed by the next start. A download under way, or a new version downloaded whole that waits
// for the program it started to install it, is left alone, and that program then installs it.
TEST_F(PendingUpdateTest, TheNextStartRemovesWhatADownloadLeftButNotADownloadToBeInstalled) {
    const std::pair<const char*, std::map<std::string, std::string>> leftovers[] = {
        {"killed while it downloads",
         {{"Veldris.zip", "PK\x03\x04 part of an archive"}, {"Veldris.download", ""}}},
        {"killed while it unpacks",
         {{"Veldris.zip", "PK\x03\x04 an archive"}, {"data.txt", "new data"}, {"Veldris.download", ""}}},
        {"an archive without the program", {{"readme.txt", "notes"}, {"plugin.so", "a library"}}},
        {"a whole download whose program was removed",
         {{"data.txt", "new data"}, {"Veldris.download", "downloaded\n"}}},
    };
    for (const auto& [left, files] : leftovers) {
        SCOPED_TRACE(left);
        Write(m_dir + "veldris", "installed");
        for (const auto& [name, content] : files)
            Write(m_dir + "Update/" + name, content);
        EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
        EXPECT_FALSE(Exists(m_dir + "Update"));
        EXPECT_EQ(Read(m_dir + "veldris"), "installed");
    }
    EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
    EXPECT_TRUE(m_started.empty());

    // A download under way holds its mark locked.
    PlantVersions();
    Write(m_dir + "Update/Veldris.zip", "PK\x03\x04 part of an archive");
    auto download = std::make_unique<DownloadMark>(m_dir + "Update/");
    UseProgram(m_dir + "veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    EXPECT_EQ(Read(m_dir + "Update/Veldris.zip"), "PK\x03\x04 part of an archive");
    EXPECT_EQ(Read(m_dir + "Update/veldris"), m_new["veldris"]);

    // The download ends with the new version whole in the folder, and the start comes before the program
    // it started: it starts the new version as well, and of the two the one that comes first to the lock
    // installs it; the other finds nothing left to do.
    std::filesystem::remove(m_dir + "Update/Veldris.zip");
    ASSERT_EQ(download->MarkDownloaded(), 0);
    download.reset();
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Restart);
    EXPECT_EQ(m_started, std::vector<std::vector<std::string>>{{m_dir + "Update/veldris"}});
    EXPECT_EQ(Holds(), "old");
    UseProgram(m_dir + "Update/veldris");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Restart);
    EXPECT_FALSE(Exists(m_dir + "Veldris.download")) << "the mark is not a file of the new version";
    EXPECT_EQ(Holds(), "new");
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Done);
    EXPECT_EQ(m_started.size(), 2u) << "the installed program, started once";
    EXPECT_EQ(NextStartLeaves(), "new");
    EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
}

// The new version that a download started may die (killed, a crash, a power cut) before it takes the update
// folder's lock, at any step of its start: the next start of the installed program starts it again to install
// itself, and the version is installed. So too when that start is killed at any step of its own.
TEST_F(PendingUpdateTest, ADownloadedVersionThatDiedBeforeItInstalledItselfIsStartedAgain) {
    const auto plantDownload = [this] {
        PlantVersions();
        Write(m_dir + "Update/Veldris.download", "downloaded\n");
    };
    int completedAt = 0;
    for (int k = 1; completedAt == 0 && k < 1000; ++k) {
        SCOPED_TRACE("the new version killed at call " + std::to_string(k));
        plantDownload();
        if (InstallInChild(KillAtCall(k)) != 128 + SIGKILL)
            completedAt = k;
        EXPECT_EQ(NextStartLeaves(), "new");
    }
    EXPECT_GT(completedAt, 20) << "the calls of the new version's start";

    // What comes next is a start of the installed program, or the new version that the download started,
    // late. Where the file system makes no unnamed files (FAT), the count has a hidden temporary name until
    // it is whole: a kill in that moment leaves it in the update folder, and it is not a file of the new
    // version.
    for (const bool fat : {false, true})
        for (const bool lateNewVersion : {false, true}) {
            int countedAt = 0;
            for (int k = 1; countedAt == 0 && k < 1000; ++k) {
                SCOPED_TRACE(std::string(fat ? "FAT: " : "") + "the start that starts it killed at call " +
                             std::to_string(k) + (lateNewVersion ? ", then the new version" : ""));
                plantDownload();
                const int ended = test_files::RunInChildProcess([&] {
                    UseProgram(m_dir + "veldris");
                    file_calls::Watch(fat ? OnFat(KillAtCall(k)) : KillAtCall(k));
                    const PendingUpdateResult result = FinishPendingUpdate(m_actions);
                    file_calls::Watch({});
                    return static_cast<int>(result);
                });
                if (ended != 128 + SIGKILL) {
                    EXPECT_EQ(ended, static_cast<int>(PendingUpdateResult::Restart));
                    countedAt = k;
                }
                if (lateNewVersion) {
                    UseProgram(m_dir + "Update/veldris");
                    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Restart);
                }
                EXPECT_EQ(NextStartLeaves(), "new");
            }
            EXPECT_GT(countedAt, 1) << "the calls that count the start";
        }
}

// A downloaded version that dies at every start is started a bounded number of times, each start counted in
// the download's mark on the disk first; the next start tells the user, removes it and goes on as the
// installed version. A count that cannot be written starts nothing.
TEST_F(PendingUpdateTest, ADownloadedVersionThatNeverInstallsItselfIsGivenUpAfterThreeStarts) {
    PlantVersions();
    Write(m_dir + "Update/Veldris.download", "downloaded\n");
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        UseProgram(m_dir + "veldris");
        m_started.clear();
        EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Restart);
        EXPECT_EQ(m_started, std::vector<std::vector<std::string>>{{m_dir + "Update/veldris"}});
        EXPECT_EQ(Read(m_dir + "Update/Veldris.download"),
                  "downloaded\nstarted " + std::to_string(start) + "\n");
        ASSERT_EQ(InstallInChild(KillAtCall(1)), 128 + SIGKILL);
    }
    UseProgram(m_dir + "veldris");
    m_started.clear();
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    EXPECT_EQ(m_messages, std::vector<std::string>{
                              TranslateText("ZiDong_GengXin_ShiBai_,_Xia_Zai_De_Xin_BanBen_DuoCi_QiDong_Wei_"
                                            "AnZhuang_,_Yi_ShanChu_,_Qing_Shou_Dong_GengXin_.")});
    EXPECT_TRUE(m_started.empty());
    EXPECT_FALSE(Exists(m_dir + "Update"));
    EXPECT_EQ(Holds(), "old");

    PlantVersions();
    Write(m_dir + "Update/Veldris.download", "downloaded\n");
    m_messages.clear();
    file_calls::Watch(
        [](const file_calls::Call& call) { return std::string(call.name).starts_with("open") ? ENOSPC : 0; });
    EXPECT_EQ(FinishPendingUpdate(m_actions), PendingUpdateResult::Continue);
    file_calls::Watch({});
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
    EXPECT_EQ(Read(m_dir + "Update/Veldris.download"), "downloaded\n");
}

// A folder of the user's own where the install keeps its record keeps every install from beginning, as no
// record can be written there, so none began: each start says which folder is in the way, the installed
// program goes on, and nothing of the folder nor of the update folder is lost.
TEST_F(PendingUpdateTest, AFolderInTheRecordsPlaceIsToldAndNothingIsLost) {
    for (const char* record : {"Veldris.placing", "Veldris.takeback"}) {
        SCOPED_TRACE(record);
        PlantVersions();
        const std::string folder = m_dir + "Update/" + record;
        Write(folder + "/notes.txt", "the user's");
        const std::vector<std::string> told{
            TranslateText(
                "ZiDong_GengXin_WuFa_JinXing_,_GengXin_JiLu_De_MingZi_Bei_WenJianJia_ZhanYong_,_Qing_"
                "YiZou_Huo_GaiMing_:") +
            "\n" + folder};
        for (const bool installed : {true, false}) {
            SCOPED_TRACE(installed ? "the installed program" : "the new version in the update folder");
            m_messages.clear();
            m_started.clear();
            UseProgram(installed ? m_dir + "veldris" : m_dir + "Update/veldris");
            EXPECT_EQ(FinishPendingUpdate(m_actions),
                      installed ? PendingUpdateResult::Continue : PendingUpdateResult::Failed);
            EXPECT_EQ(m_messages, told);
            EXPECT_TRUE(m_started.empty());
            EXPECT_EQ(Holds(), "old");
            EXPECT_EQ(Read(folder + "/notes.txt"), "the user's");
            for (const auto& [name, content] : m_new)
                EXPECT_EQ(Read(m_dir + "Update/" + name), content) << name;
        }
    }
}

namespace {

// The start of the installed program as a real program file: the program folder's program and the update
// folder's are copies of a stand-in for the program's start (start_probe.cpp), each with bytes of its own
// after it, and the start runs as its own process, which learns its path from the system alone.
class InstalledProgramStartTest : public PendingUpdateTest {
protected:
    void PlantVersions() {
        PendingUpdateTest::PlantVersions();
        const std::string probe = Read(VELDRIS_UPDATE_START_PROBE);
        ASSERT_GT(probe.size(), 0u);
        m_old["veldris"] = probe + "old program";
        m_new["veldris"] = probe + "new program";
        Write(m_dir + "veldris", m_old["veldris"]);
        Write(m_dir + "Update/veldris", m_new["veldris"]);
        for (const std::string& program : {m_dir + "veldris", m_dir + "Update/veldris"})
            std::filesystem::permissions(program, std::filesystem::perms(0755));
        // The user's settings: the server address, as a first start stores it.
        UseProgram(m_dir + "veldris");
        m_settings = GetConfigFilePath();
        ConfigValue("HttpServer", kServer, true);
        ResetConfigStoreForTesting();
    }

    // Starts the installed program `count` times at once (a double click) and returns what each start,
    // with the starts that it made in its place, wrote.
    std::vector<std::string> StartTheInstalledProgram(int count) {
        std::vector<FILE*> starts;
        for (int i = 0; i < count; ++i)
            starts.push_back(popen(("VELDRIS_PROBE_STARTS=4 '" + m_dir + "veldris'").c_str(), "r"));
        std::vector<std::string> outputs;
        for (FILE* start : starts) {
            std::string output;
            char buffer[4096];
            for (std::size_t n = 0; start && (n = fread(buffer, 1, sizeof buffer, start)) > 0;)
                output.append(buffer, n);
            outputs.push_back(output);
            if (start)
                pclose(start);
        }
        return outputs;
    }

    // Starts the installed program once, held before or after it reads its own path ("before", "after")
    // while `meanwhile` runs, and returns what it, with the starts that it made in its place, wrote.
    std::string StartTheInstalledProgramHeld(const std::string& moment,
                                             const std::function<void()>& meanwhile) {
        const std::string program = m_dir + "veldris";
        // The child of the fork only calls what is safe there: its environment is made before.
        std::vector<std::string> environment{"VELDRIS_PROBE_STARTS=4", "VELDRIS_PROBE_PAUSE=" + moment};
        for (char** entry = environ; *entry; ++entry)
            if (!std::string(*entry).starts_with("VELDRIS_PROBE_"))
                environment.push_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        int input[2] = {-1, -1};
        int output[2] = {-1, -1};
        if (pipe(input) != 0 || pipe(output) != 0)
            return "no pipes";
        const pid_t child = fork();
        if (child == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            for (const int fd : {input[0], input[1], output[0], output[1]})
                close(fd);
            execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        // Reads up to the line that says the start waits, or to the end of what it writes.
        std::string written;
        char byte = 0;
        while (!written.ends_with("paused\n") && read(output[0], &byte, 1) == 1)
            written += byte;
        if (written.ends_with("paused\n"))
            meanwhile();
        (void)!write(input[1], "g", 1);
        close(input[1]);
        char buffer[4096];
        for (ssize_t n = 0; (n = read(output[0], buffer, sizeof buffer)) > 0;)
            written.append(buffer, static_cast<std::size_t>(n));
        close(output[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return written;
    }

    // The names in the program folder that the system gives a running file once another took its name.
    std::vector<std::string> DeletedForms() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            if (entry.path().filename().string().find("(deleted)") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }

    static constexpr char kServer[] = "http://127.0.0.1:9/";
    std::string m_settings;
};

} // namespace

// Killed at any of its calls, the install leaves the program file old or new; the start of the installed
// program after it (twice at once, as a double click starts it) finishes the install, over its own running
// file where that is new already, and goes on with the user's settings, under its own name: it writes no
// settings beside the program under the name the system gives a running file once another took its name.
TEST_F(InstalledProgramStartTest, AStartThatFinishesAnInstallOverItsOwnFileKeepsItsSettings) {
    int completedAt = 0;
    for (int k = 1; completedAt == 0 && k < 1000; ++k) {
        SCOPED_TRACE("install killed at call " + std::to_string(k));
        PlantVersions();
        if (InstallInChild(KillAtCall(k)) != 128 + SIGKILL)
            completedAt = k;
        const std::vector<std::string> outputs = StartTheInstalledProgram(2);
        const std::string program = Read(m_dir + "veldris");
        ASSERT_TRUE(program == m_new["veldris"] || program == m_old["veldris"]) << "a whole program";
        // Each start goes on as the version that the folder holds then, whichever started first.
        const std::string version = program == m_new["veldris"] ? "new program" : "old program";
        for (const std::string& output : outputs)
            EXPECT_TRUE(output.ends_with(std::string("server ") + kServer + "\nrunning " + version + "\n"))
                << output;
        EXPECT_EQ(DeletedForms(), std::vector<std::string>{});
        EXPECT_NE(Read(m_settings).find("ProbeStarted=yes"), std::string::npos) << Read(m_settings);
        EXPECT_FALSE(Exists(m_dir + "Update"));
    }
    EXPECT_GT(completedAt, 20) << "the install's calls";
}

// A start keeps the path it was started as, whatever happens to its file later, and with it the user's
// settings beside it. The system names a running file whose name another file took "<path> (deleted)": a
// start whose file an install replaced before it first read its path takes that ending off. And the system
// names a running file that was moved by its new name: a start that read its path before its file was moved
// aside for a new one (an update by hand) keeps the path it read. Either start goes on as the program that
// has its name.
TEST_F(InstalledProgramStartTest, AStartKeepsThePathItWasStartedAsWhateverHappensToItsFile) {
    struct Case {
        const char* what;
        const char* moment; // when the start is held while its file changes
        bool byHand;        // moved aside and a new file copied to its name, else installed over
    };
    const Case cases[] = {
        {"installed over before it reads its path", "before", false},
        {"moved aside for a new file after it read its path", "after", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlantVersions();
        const std::string output = StartTheInstalledProgramHeld(c.moment, [&] {
            if (c.byHand) {
                std::filesystem::rename(m_dir + "veldris", m_dir + "veldris.old");
                std::filesystem::copy_file(m_dir + "Update/veldris", m_dir + "veldris");
            } else {
                EXPECT_EQ(InstallInChild({}), static_cast<int>(PendingUpdateResult::Restart));
            }
        });
        EXPECT_TRUE(output.starts_with("paused\n")) << output;
        EXPECT_TRUE(output.ends_with(std::string("server ") + kServer + "\nrunning new program\n")) << output;
        EXPECT_EQ(DeletedForms(), std::vector<std::string>{});
        EXPECT_NE(Read(m_settings).find("ProbeStarted=yes"), std::string::npos) << Read(m_settings);
        EXPECT_FALSE(Exists(m_dir + "Update"));
    }
}
