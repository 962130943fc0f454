#include "exchange/save_result_as.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "counting_heap.h"
#include "exchange/list_readers.h"
#include "exchange_test_env.h"
#include "foundation/config_store.h"
#include "foundation/file_utils.h"
#include "foundation/language.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/file_size_signal.h"
#include "platform/fs_path.h"
#include "platform/message_box.h"
#include "shell/model/result_list.h"
#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/document_opener.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet_test_support.h"
#include "test_files.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::ReadBytes;
using exchange_test::WriteBytes;
using test_files::FileSizeLimit;
using test_files::FolderEntries;
using test_files::RunInChildProcess;
using test_files::RunWithFileSizeLimit;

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

// The Simplified and the Traditional language mode, each with a list in its code page.
struct ListMode {
    const char* langId;
    int codePage;
    const char* fixture;
};
constexpr ListMode kListModes[] = {{"0804", platform::kCodePageGbk, "students_gbk.csv"},
                                   {"0404", platform::kCodePageBig5, "students_big5.txt"}};

// The first student of the loaded list placed in class 2.
void PlaceFirstStudentInClass2() {
    PlacementModel& m = thePlacementModel;
    m.m_nStudentCount = 1;
    m.m_studentRows.RemoveAll();
    m.m_studentRows.Add(0);
    m.m_classOf = {0};
    m.m_classNumbers.RemoveAll();
    m.m_classNumbers.Add(2);
}

// Clears or gives back the write bits of a folder; cleared, they count for the superuser too, so a test
// that clears them decides alike as root.
void SetFolderWritable(const std::string& folder, bool writable) {
    using std::filesystem::perms;
    std::filesystem::permissions(
        folder, writable ? perms::owner_write : perms::owner_write | perms::group_write | perms::others_write,
        writable ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove);
}

class SaveResultAsFlow : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
        PlaceFirstStudentInClass2();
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

// Save As beside a file or folder of the user's own under the backup's name stops before writing and says
// only that something of that name stands in the way, naming it; the target and it stay as they were.
TEST_F(SaveResultAsFlow, ANameTakenByTheUsersOwnFileIsToldAsStandingInTheWay) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        const std::string taken = target + ".old";
        std::filesystem::remove_all(taken);
        WriteBytes(target, "mine");
        if (folder)
            std::filesystem::create_directory(taken);
        else
            WriteBytes(taken, "older");
        messages->Clear();
        messages->AddAnswer(platform::IDYES);
        EXPECT_EQ(SaveResultAs(nullptr), -4);
        const std::vector<std::string> texts = MessageTexts();
        ASSERT_EQ(texts.size(), 2u) << "the question, then why nothing was saved";
        EXPECT_EQ(texts.back(),
                  Cp("保存前要先把原文件备份为下面这个名字,但已有这个名字的文件或文件夹.请先把它移走"
                     "或改名:") +
                      "\r\n" + taken);
        EXPECT_EQ(ReadBytes(target), "mine");
        if (folder)
            EXPECT_TRUE(std::filesystem::is_directory(taken));
        else
            EXPECT_EQ(ReadBytes(taken), "older");
    }
}

// While it lives, every message box is first shown to `look` (which sees the files as they are while the
// box is open), then to the handler before it.
class LookAtEachMessage {
public:
    explicit LookAtEachMessage(std::function<void(const platform::MessageBoxRequest&)> look)
        : look_(std::move(look)) {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            look_(request);
            return previous_(request);
        });
    }
    ~LookAtEachMessage() { platform::SetMessageBoxHandler(std::move(previous_)); }
    LookAtEachMessage(const LookAtEachMessage&) = delete;
    LookAtEachMessage& operator=(const LookAtEachMessage&) = delete;

private:
    std::function<void(const platform::MessageBoxRequest&)> look_;
    platform::MessageBoxHandler previous_;
};

// Save As of a text list and of a workbook over an existing file.
class SaveResultAsOverAFile : public ExchangeTest {
protected:
    // Loads the fixture (a workbook's first sheet, or a text list), places its first student and makes
    // `target` a file of the list's kind holding "mine", chosen in the save dialog.
    void Load(const std::string& fixture) {
        ui.sheetAnswer = 0;
        const std::string list = CopyFixture(fixture);
        ASSERT_EQ(fixture.ends_with(".xlsx") ? ReadExcelList(list) : ReadTextList(list), 0);
        PlaceFirstStudentInClass2();
        target = Path("out" + fixture.substr(fixture.rfind('.')));
        WriteBytes(target, "mine");
        ui.saveAnswer = target;
        messages->Clear();
    }
    // The names in the program folder that end in ".old".
    std::vector<std::string> Backups() const {
        std::vector<std::string> found;
        for (const std::string& name : FolderEntries(m_folder))
            if (name.ends_with(".old"))
                found.push_back(name);
        return found;
    }
    std::string target;
};

constexpr const char* kListKinds[] = {"students_gbk.csv", "students.xlsx"};

// The backup of the file that a save replaces has gone, or has given the old file back, before any
// message of the export shows: a message stays open for as long as the user likes, and a program that
// ends meanwhile must leave nothing behind that stops the next save.
TEST_F(SaveResultAsOverAFile, NoBackupStandsWhileAMessageOfTheExportIsOpen) {
    for (const char* fixture : kListKinds) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(fixture) + (fails ? ", failing" : ", succeeding"));
            Load(fixture);
            // What each message after the replace question saw: the backups, and whether the target
            // held its old content.
            std::vector<std::string> seen;
            bool asked = false;
            LookAtEachMessage look([&](const platform::MessageBoxRequest&) {
                if (!asked) {
                    asked = true; // the question comes before the backup is made
                    return;
                }
                std::string state = ReadBytes(target) == "mine" ? "old" : "new";
                for (const std::string& backup : Backups())
                    state += " " + backup;
                seen.push_back(state);
            });
            messages->AddAnswer(platform::IDYES);
            {
                // A text list without its copy, and a workbook on a full disk, fail.
                if (fails && !std::string(fixture).ends_with(".xlsx"))
                    std::remove(RuntimeValue("ExcelCopy", "", false).c_str());
                std::optional<FileSizeLimit> full;
                if (fails && std::string(fixture).ends_with(".xlsx"))
                    full.emplace(1024);
                EXPECT_EQ(SaveResultAs(nullptr), 0);
            }
            ASSERT_FALSE(seen.empty()) << "the export says how it ended";
            for (const std::string& state : seen)
                EXPECT_EQ(state, fails ? "old" : "new") << ::testing::PrintToString(MessageTexts());
            EXPECT_EQ(Backups(), std::vector<std::string>{});
        }
    }
}

// A program killed while the saved message is open leaves the new file and nothing else, and the next
// Save As under that name goes through.
TEST_F(SaveResultAsOverAFile, AProgramKilledWhileTheSavedMessageIsOpenLeavesNoBackup) {
    for (const char* fixture : kListKinds) {
        SCOPED_TRACE(fixture);
        Load(fixture);
        const std::string saved = TranslateText(textstore::kSavedCaptionKey);
        const int ended = RunInChildProcess([&] {
            LookAtEachMessage look([&](const platform::MessageBoxRequest& request) {
                if (request.caption == saved)
                    raise(SIGKILL);
            });
            messages->AddAnswer(platform::IDYES);
            SaveResultAs(nullptr);
            return 0;
        });
        ASSERT_EQ(ended, 128 + SIGKILL);
        EXPECT_NE(ReadBytes(target), "mine");
        EXPECT_EQ(Backups(), std::vector<std::string>{});

        WriteBytes(target, "mine");
        messages->AddAnswer(platform::IDYES);
        EXPECT_EQ(SaveResultAs(nullptr), 0);
        EXPECT_NE(ReadBytes(target), "mine") << ::testing::PrintToString(MessageTexts());
        EXPECT_EQ(Backups(), std::vector<std::string>{});
    }
}

// A save keeps the owner and group of the file it replaces (the tests run as the superuser, who may
// set them), and its mode.
TEST_F(SaveResultAsOverAFile, KeepsTheOwnerOfTheFileItReplaces) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file another user";
    for (const char* fixture : kListKinds) {
        SCOPED_TRACE(fixture);
        Load(fixture);
        ASSERT_EQ(chown(target.c_str(), 1000, 1000), 0);
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        messages->AddAnswer(platform::IDYES);
        EXPECT_EQ(SaveResultAs(nullptr), 0);
        EXPECT_NE(ReadBytes(target), "mine");
        struct stat status {};
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 1000u);
        EXPECT_EQ(status.st_gid, 1000u);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }
}

// A list of about 200 KB, loaded, with its first student placed: its copy does not fit under a file-size
// limit of 64 KB, the configuration file does.
class SaveResultAsOfALargeList : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        std::string list = Cp("姓名,性别,备注\r\n");
        for (int i = 0; i < 5000; ++i)
            list += Cp("张三,男,") + std::string(30, 'x') + "\r\n";
        WriteBytes(Path("big.csv"), list);
        ASSERT_EQ(ReadTextList(Path("big.csv")), 0);
        PlaceFirstStudentInClass2();
        target = Path("out.csv");
        ui.saveAnswer = target;
        messages->Clear();
    }
    static constexpr unsigned long kLimit = 64 * 1024;
    std::string target;
};

// A program killed while it saves over a file (here by the file-size limit, whose signal a program that
// does not ignore it dies of) leaves the file under its own name with its old content and no part of the
// new one; the next save replaces it and leaves nothing else.
TEST_F(SaveResultAsOfALargeList, AProgramKilledWhileSavingLeavesTheFileInPlace) {
    WriteBytes(target, "mine");
    messages->AddAnswer(platform::IDYES);
    EXPECT_EQ(RunWithFileSizeLimit(kLimit, [] { SaveResultAs(nullptr); }), SIGXFSZ);

    EXPECT_EQ(ReadBytes(target), "mine");
    for (const std::string& name : FolderEntries(m_folder)) {
        if (name.find("out.csv") != std::string::npos && name != "out.csv") {
            EXPECT_EQ(name, "out.csv.old") << "no part of the new file";
            EXPECT_EQ(ReadBytes(Path(name)), "mine");
        }
    }

    messages->Clear();
    messages->AddAnswer(platform::IDYES);
    EXPECT_EQ(SaveResultAs(nullptr), 0);
    EXPECT_NE(ReadBytes(target).find('2'), std::string::npos) << ::testing::PrintToString(MessageTexts());
    for (const std::string& name : FolderEntries(m_folder))
        EXPECT_TRUE(name.find("out.csv") == std::string::npos || name == "out.csv") << name;
}

// With the program's own handling of the signal, the same limit is a failure that is told with its cause,
// and the file keeps its old content.
TEST_F(SaveResultAsOfALargeList, ASizeLimitIsAFailureToldWithItsCause) {
    WriteBytes(target, "mine");
    messages->AddAnswer(platform::IDYES);
    const std::string told = Path("told.txt");
    EXPECT_EQ(RunWithFileSizeLimit(kLimit,
                                   [&] {
                                       platform::IgnoreFileSizeSignal();
                                       const int result = SaveResultAs(nullptr);
                                       std::string texts = std::to_string(result);
                                       for (const std::string& text : MessageTexts())
                                           texts += "\n--\n" + text;
                                       WriteBytes(told, texts);
                                   }),
              0);

    EXPECT_EQ(ReadBytes(told), "0\n--\n" + TranslateText(textstore::kFileWordKey) + " " + target + " " +
                                   TranslateText(textstore::kReplaceQuestionKey) + "\n--\n" +
                                   Cp("无法写入文件:") + target + "\r\n" + Cp("文件超过了系统允许的大小.") +
                                   "\n--\n" + Cp("保存失败,原来的文件已恢复:") + "\r\n" + target);
    EXPECT_EQ(ReadBytes(target), "mine");
    EXPECT_FALSE(FileExists(target + ".old"));
}

// Save As onto a link saves the file the link leads to, with its backup beside that file, and the link
// stays a link; links in a circle are a failure told with its cause.
TEST_F(SaveResultAsFlow, ALinkIsSavedThrough) {
    namespace fs = std::filesystem;
    const struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* lands; // the file that gets the result; null when the save is refused
        bool asked;        // whether the replace question comes
        int result;
    } cases[] = {
        {"into another folder",
         [&] {
             fs::create_directory(Path("other"));
             WriteBytes(Path("other/real.csv"), "mine");
             fs::create_symlink(Path("other/real.csv"), target);
         },
         "other/real.csv", true, 0},
        {"to a file not yet there",
         [&] {
             fs::create_directory(Path("other"));
             fs::create_symlink("other/new.csv", target);
         },
         "other/new.csv", false, 0},
        {"in a circle",
         [&] {
             fs::create_symlink("loop.csv", target);
             fs::create_symlink("out.csv", Path("loop.csv"));
         },
         nullptr, false, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Path("other"));
        fs::remove(target);
        fs::remove(Path("loop.csv"));
        c.prepare();
        messages->Clear();
        messages->AddAnswer(platform::IDYES);

        EXPECT_EQ(SaveResultAs(nullptr), c.result);

        const std::vector<std::string> texts = MessageTexts();
        EXPECT_TRUE(fs::is_symlink(target)) << "the link stays a link";
        if (c.lands) {
            EXPECT_NE(ReadBytes(Path(c.lands)).find('2'), std::string::npos);
            ASSERT_EQ(texts.size(), c.asked ? 2u : 1u) << "the question when the file exists, then saved";
            EXPECT_EQ(texts.back(), target);
        } else {
            EXPECT_EQ(texts, std::vector<std::string>{Cp("无法写入文件:") + target + "\r\n" +
                                                      Cp("文件的链接形成了循环,找不到真正的文件.")});
            EXPECT_TRUE(fs::is_symlink(Path("loop.csv")));
        }
        for (const std::string& name : FolderEntries(m_folder))
            EXPECT_EQ(name.find(".old"), std::string::npos) << name;
    }
}

// Save As onto a link in a folder that cannot be written, leading into one that can, saves the file the
// link leads to: the folder that is tested and that holds the backup is the file's, not the link's (a
// file beside the link under the backup's name stays as it is). The link's folder has no write bits,
// which count for the superuser too, so the test decides alike as root.
TEST_F(SaveResultAsFlow, ALinkInAFolderThatCannotBeWrittenSavesWhereItLeads) {
    namespace fs = std::filesystem;
    fs::create_directory(Path("locked"));
    fs::create_directory(Path("open"));
    WriteBytes(Path("open/real.csv"), "mine");
    const std::string link = Path("locked/out.csv");
    fs::create_symlink("../open/real.csv", link);
    WriteBytes(link + ".old", "not a backup");
    SetFolderWritable(Path("locked"), false);
    ui.saveAnswer = link;
    messages->AddAnswer(platform::IDYES);

    const int result = SaveResultAs(nullptr);
    const std::vector<std::string> texts = MessageTexts();
    SetFolderWritable(Path("locked"), true);

    EXPECT_EQ(result, 0);
    ASSERT_EQ(texts.size(), 2u) << "the question, then saved";
    EXPECT_EQ(texts.back(), link);
    EXPECT_NE(ReadBytes(Path("open/real.csv")).find('2'), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(link + ".old"), "not a backup");
    EXPECT_EQ(FolderEntries(Path("open")), std::vector<std::string>{"real.csv"});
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

// Switches the language mode, the code page and the translations together.
void UseLanguage(const char* langId, int codePage) {
    setenv("VELDRIS_LANGID", langId, 1);
    ResetLanguageModeForTesting();
    platform::SetSystemCodePage(codePage);
    RebuildTranslationTableForTesting();
}

// Replacing a file in a folder that cannot be written says so, in both code pages, and leaves the file
// as it was. The folder's write bits are cleared; they count for the superuser too, so the test decides
// alike as root.
TEST_F(SaveResultAsFlow, FolderThatCannotBeWrittenIsNamedAsTheCause) {
    const std::string folder = Path("locked");
    std::filesystem::create_directory(folder);
    const std::string locked = folder + "/out.csv";
    WriteBytes(locked, "mine");
    SetFolderWritable(folder, false);
    const struct {
        const char* langId;
        int codePage;
        const char* text;
    } modes[] = {{"0804", platform::kCodePageGbk, "这个文件夹不能写入,无法替换其中的文件:"},
                 {"0404", platform::kCodePageBig5, "這個資料夾不能寫入,無法取代其中的檔案:"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.langId);
        UseLanguage(mode.langId, mode.codePage);
        ui.saveAnswer = locked;
        messages->Clear();
        messages->AddAnswer(platform::IDYES);
        const int result = SaveResultAs(nullptr);
        const std::vector<std::string> texts = MessageTexts();
        const std::string expected = Cp(mode.text) + "\r\n" + folder;
        UseLanguage("0804", platform::kCodePageGbk);
        EXPECT_EQ(result, -4);
        ASSERT_EQ(texts.size(), 2u) << "the question, then why the file cannot be replaced";
        EXPECT_EQ(texts[1], expected);
        EXPECT_EQ(ReadBytes(locked), "mine");
        EXPECT_FALSE(FileExists(locked + ".old"));
    }
    SetFolderWritable(folder, true);
}

// Saving under a new name in a folder that cannot be written says so too, in both code pages, and writes
// nothing. The write bits count for the superuser as well, so the test decides alike as root.
TEST_F(SaveResultAsFlow, NewFileInAFolderThatCannotBeWrittenNamesTheFolder) {
    const std::string folder = Path("locked");
    std::filesystem::create_directory(folder);
    SetFolderWritable(folder, false);
    const std::string target = folder + "/new.csv";
    const struct {
        const char* langId;
        int codePage;
        const char* text;
    } modes[] = {{"0804", platform::kCodePageGbk, "这个文件夹不能写入,无法在其中保存文件:"},
                 {"0404", platform::kCodePageBig5, "這個資料夾不能寫入,無法在其中儲存檔案:"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.langId);
        UseLanguage(mode.langId, mode.codePage);
        ui.saveAnswer = target;
        messages->Clear();
        const int result = SaveResultAs(nullptr);
        const std::vector<std::string> texts = MessageTexts();
        const std::string expected = Cp(mode.text) + "\r\n" + folder;
        UseLanguage("0804", platform::kCodePageGbk);
        EXPECT_EQ(result, -4);
        EXPECT_EQ(texts, std::vector<std::string>{expected});
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    SetFolderWritable(folder, true);
}

// A list whose file name is not UTF-8 on disk (GBK bytes, as archives made on Windows leave them) opens by
// its own bytes in both language modes, and the proposed name of its result carries those bytes.
TEST_F(ExchangeTest, ListNamedWithBytesThatAreNotUtf8OpensAndSavesInBothModes) {
    for (const ListMode& mode : kListModes) {
        SCOPED_TRACE(mode.fixture);
        UseLanguage(mode.langId, mode.codePage);
        const std::string ending = std::string(mode.fixture).substr(std::string(mode.fixture).rfind('.'));
        const std::string name = "\xC3\xFB\xB5\xA5 bad\xFF" + ending; // 名单 in GBK, then a stray byte
        std::filesystem::rename(CopyFixture(mode.fixture), Path(name));
        messages->Clear();
        const int read = ReadTextList(platform::FromFileSystemPath(Path(name)));
        const std::vector<std::string> readTexts = MessageTexts();
        PlaceFirstStudentInClass2();
        const std::string target = "Veldris.Net_" + name;
        ui.saveAnswer = platform::FromFileSystemPath(Path(target));
        const int saved = read == 0 ? SaveResultAs(nullptr) : -100;
        const std::string proposed = platform::ToFileSystemPath(ui.proposedName);

        UseLanguage("0804", platform::kCodePageGbk);
        EXPECT_EQ(read, 0);
        EXPECT_EQ(readTexts, std::vector<std::string>{}) << "no message: the list has content";
        EXPECT_GT(GetResultList().GetItemCount(), 0);
        EXPECT_EQ(proposed, target);
        EXPECT_EQ(saved, 0);
        EXPECT_NE(ReadBytes(Path(target)).find('2'), std::string::npos);
    }
}

// Messages name such a file whole in both language modes: each byte that is no character shows as "\x"
// and its two hexadecimal digits, in the message that an empty list gives and in the message that the
// result was saved.
TEST_F(ExchangeTest, MessagesShowBytesOfNamesThatAreNotUtf8) {
    for (const ListMode& mode : kListModes) {
        SCOPED_TRACE(mode.fixture);
        UseLanguage(mode.langId, mode.codePage);
        const std::string ending = std::string(mode.fixture).substr(std::string(mode.fixture).rfind('.'));
        const std::string shown = "\\xC3\\xFB\\xB5\\xA5 bad\\xFF" + ending;
        const std::string empty = "\xC3\xFB\xB5\xA5 bad\xFF" + ending;
        WriteBytes(Path(empty), "");
        messages->Clear();
        const int emptyRead = ReadTextList(platform::FromFileSystemPath(Path(empty)));
        const std::vector<std::string> emptyTexts = MessageTexts();
        const std::string name = "list \xFF" + ending;
        std::filesystem::rename(CopyFixture(mode.fixture), Path(name));
        const int read = ReadTextList(platform::FromFileSystemPath(Path(name)));
        PlaceFirstStudentInClass2();
        ui.saveAnswer = platform::FromFileSystemPath(Path("out \xFE" + ending));
        messages->Clear();
        const int saved = read == 0 ? SaveResultAs(nullptr) : -100;
        const std::vector<std::string> savedTexts = MessageTexts();
        std::vector<std::string> shownTexts;
        for (const std::string& text : emptyTexts)
            shownTexts.push_back(platform::CodePageTextWithPathsToUtf8(text));
        for (const std::string& text : savedTexts)
            shownTexts.push_back(platform::CodePageTextWithPathsToUtf8(text));
        const std::string noContent = platform::CodePageToUtf8(TranslateText(textstore::kNoContentKey));

        UseLanguage("0804", platform::kCodePageGbk);
        EXPECT_EQ(emptyRead, -1);
        EXPECT_EQ(saved, 0);
        std::string expectedEmpty = noContent;
        expectedEmpty.replace(expectedEmpty.find("%s"), 2, Path(shown));
        EXPECT_EQ(shownTexts, (std::vector<std::string>{expectedEmpty, Path("out \\xFE" + ending)}));
    }
}

// A list in a folder whose name the code page cannot hold (Korean, emoji) opens, and its result is saved
// under a name with emoji, in language modes 1 and 2; the "?" a lossy name would have held never matched
// the unrelated "result xy.csv" as a pattern.
TEST_F(ExchangeTest, ListNamedOutsideTheCodePageOpensAndSavesInBothModes) {
    for (const ListMode& mode : kListModes) {
        SCOPED_TRACE(mode.fixture);
        UseLanguage(mode.langId, mode.codePage);

        const std::string folder =
            Path(std::string("\xED\x95\x9C\xEA\xB5\xAD \xF0\x9F\x98\x80") + mode.langId);
        std::filesystem::create_directory(folder);
        const std::string source = CopyFixture(mode.fixture);
        std::filesystem::rename(source, folder + "/" + mode.fixture);
        WriteBytes(folder + "/result xy.csv", "unrelated");
        const int read = ReadTextList(platform::FromFileSystemPath(folder + "/" + mode.fixture));
        PlaceFirstStudentInClass2();
        const std::string target = folder + "/result \xF0\x9F\x98\x80\xF0\x9F\x98\x80.csv";
        ui.saveAnswer = platform::FromFileSystemPath(target);
        messages->Clear();
        const int saved = read == 0 ? SaveResultAs(nullptr) : -100;
        const std::vector<std::string> texts = MessageTexts();

        UseLanguage("0804", platform::kCodePageGbk);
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

// A workbook list of students as the spreadsheet program writes it: a header, then names (shared strings,
// each its own), sexes (shared) and six scores a row.
void WriteWorkbookList(const std::string& path, int students) {
    std::string strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<si><t>姓名</t></si><si><t>性别</t></si><si><t>男</t></si><si><t>女</t></si>";
    std::string rows = "<row r=\"1\" spans=\"1:8\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\">"
                       "<v>1</v></c></row>";
    for (int row = 2; row <= students + 1; ++row) {
        const std::string n = std::to_string(row);
        strings += "<si><t>学生" + n + "</t></si>";
        rows += "<row r=\"" + n + "\" spans=\"1:8\"><c r=\"A" + n + "\" t=\"s\"><v>" +
                std::to_string(row + 2) + "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" +
                std::to_string(2 + row % 2) + "</v></c>";
        for (int column = 3; column <= 8; ++column)
            rows += "<c r=\"" + sheet::FormatCellRef(row, column) + "\"><v>" +
                    std::to_string((row * 7 + column * 13) % 100) + ".5</v></c>";
        rows += "</row>";
    }
    strings += "</sst>";
    const std::string part =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
        "</sheetData></worksheet>";
    sheet_test::WriteSheetsPackage(path, 1, [&](int) -> const std::string& { return part; },
                                   {{"sharedStrings", "sharedStrings.xml", strings}});
}

// Save As of a workbook list writes the class column (its header, an empty text in every row, the classes,
// bold and red) into the rows held as their text: it holds at most twice what the read of the list held,
// where rows made trees for their classes held several times that. Each is counted in a child process of
// its own, as the bytes the program allocates; the save's count starts after its own read of the list.
TEST_F(ExchangeTest, SaveAsOfAWorkbookListHoldsAtMostTwiceWhatItsReadHolds) {
    constexpr int kStudents = 10000;
    const std::string list = Path("list.xlsx");
    WriteWorkbookList(list, kStudents);
    const std::string target = Path("saved.xlsx");
    ui.saveAnswer = target;
    const std::string figure = Path("figure");
    // The bytes the read (save: false) or the Save As held at their peak; 0 when it failed.
    const auto peak = [&](bool save) {
        const int ended = RunInChildProcess([&] {
            counting_heap::CountXmlTrees();
            if (save) {
                if (ReadExcelList(list) != 0 || thePlacementModel.m_nStudentCount != kStudents)
                    return 1;
                exchange_test::PlaceEveryStudent(12);
            }
            const std::size_t before = counting_heap::LiveBytes();
            counting_heap::ResetPeak();
            const int result = save ? SaveResultAs(nullptr) : ReadExcelList(list);
            WriteBytes(figure, std::to_string(counting_heap::PeakBytes() - before));
            return result == 0 ? 0 : 2;
        });
        EXPECT_EQ(ended, 0) << (save ? "save" : "read");
        return ended == 0 ? std::stoull(ReadBytes(figure)) : 0;
    };
    const std::size_t read = peak(false);
    const std::size_t saved = peak(true);
    ASSERT_GT(read, 0u);
    ASSERT_GT(saved, 0u);
    EXPECT_LE(saved, 2 * read) << "read " << read << " bytes, Save As " << saved;

    const auto copy = sheet::OpenWorkbookFile(target);
    EXPECT_EQ(copy->Cell(0, 1, 9).text, "Veldris.Net_编班结果");
    for (const int row : {2, 3, kStudents + 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(copy->Cell(0, row, 9).number, (row - 2) % 12 + 1);
        EXPECT_TRUE(copy->CellFont(0, row, 9).bold);
        EXPECT_EQ(copy->Cell(0, row, 1).text, "学生" + std::to_string(row));
    }
}

// Save As writes the class column (the header, an empty text in every row, the classes, bold and red, the
// column fitted) into each row held as its text from the records the row keeps of its cells, and keeps the
// records of the text it wrote: no write reads a row again. Counted as the bytes Save As allocates for each
// row beyond the first 2,000 students, in child processes of their own (each after its own read of the
// list): some 5 KB a row of eight cells, the rows it writes and their records; reading each row again for
// each write into it allocates its text and its cells each time, some 25 KB a row.
TEST_F(ExchangeTest, SaveAsOfAWorkbookListReadsNoRowAgain) {
    const std::string figure = Path("figure");
    // The bytes Save As of a list of students allocates in all; 0 when it failed.
    const auto allocated = [&](int students) {
        const std::string list = Path("list" + std::to_string(students) + ".xlsx");
        WriteWorkbookList(list, students);
        ui.saveAnswer = Path("saved" + std::to_string(students) + ".xlsx");
        const int ended = RunInChildProcess([&] {
            counting_heap::CountXmlTrees();
            if (ReadExcelList(list) != 0 || thePlacementModel.m_nStudentCount != students)
                return 1;
            exchange_test::PlaceEveryStudent(12);
            const std::size_t before = counting_heap::AllocatedBytes();
            const int result = SaveResultAs(nullptr);
            WriteBytes(figure, std::to_string(counting_heap::AllocatedBytes() - before));
            return result == 0 ? 0 : 2;
        });
        EXPECT_EQ(ended, 0) << students;
        return ended == 0 ? std::stoull(ReadBytes(figure)) : 0;
    };
    const std::size_t few = allocated(2000);
    const std::size_t many = allocated(4000);
    ASSERT_GT(few, 0u);
    ASSERT_GT(many, few);
    const std::size_t perRow = (many - few) / 2000;
    EXPECT_LE(perRow, 10'000u) << "Save As allocated " << perRow << " bytes a row";
}

} // namespace
