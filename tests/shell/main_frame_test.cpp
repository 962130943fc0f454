#include "shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <fstream>
#include <new>

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "platform/message_recorder.h"
#include "platform/ui/qt_text.h"
#include "shell/command_ids.h"
#include "shell/model/result_table.h"
#include "shell_test_support.h"

namespace {

class MainFrameTest : public ShellStateTest {
protected:
    void SetUp() override {
        ShellStateTest::SetUp();
        GetShellHooks().programState = [this] { return state; };
        GetShellHooks().hasResult = [this] { return result; };
        GetShellHooks().readExcelList = [this](const std::string& p) { return Read("excel", p); };
        GetShellHooks().readEtList = [this](const std::string& p) { return Read("et", p); };
        GetShellHooks().readTextList = [this](const std::string& p) { return Read("text", p); };
        frame = std::make_unique<CMainFrame>(table);
        frame->SetOpenFileDialog([this](const std::string& f, const std::string& d) {
            shownFilter = f;
            shownFolder = d;
            return chosen;
        });
        ConfigValue("NeverTipsMustInclude", "1", true);
        ConfigValue("NeverTellMeMustInstallExcel", "Y", true);
        ConfigValue("LastLoadType", "xls", true);
    }
    void TearDown() override {
        frame.reset();
        ShellStateTest::TearDown();
    }
    int Read(const char* reader, const std::string& path) {
        readerUsed = reader;
        readPath = path;
        return 0;
    }

    int state = 0, result = 0;
    CResultTable table;
    std::unique_ptr<CMainFrame> frame;
    std::string chosen, shownFilter, shownFolder, readerUsed, readPath;
};

TEST_F(MainFrameTest, LockPanesNameTheKeysThatAreOnAndStayBlankOtherwise) {
    using platform::LockKeyState;
    struct Case {
        std::optional<LockKeyState> state;
        const char* panes[3];
    };
    const Case cases[] = {
        {LockKeyState{true, false, false}, {"CAP", "", ""}},
        {LockKeyState{false, true, true}, {"", "NUM", "SCRL"}},
        {LockKeyState{}, {"", "", ""}},
        {std::nullopt, {"", "", ""}}, // the windowing system does not tell
    };
    for (const Case& c : cases) {
        frame->SetLockKeyReader([&c] { return c.state; });
        frame->UpdateLockPanes();
        for (int pane = 0; pane < 3; ++pane)
            EXPECT_EQ(frame->LockPaneText(pane), c.panes[pane]) << "pane " << pane;
    }
}

TEST(LockKeys, OffscreenTellsNothing) {
    EXPECT_FALSE(platform::ReadLockKeys().has_value());
}

TEST_F(MainFrameTest, EnableRulesFollowTheProgramState) {
    struct Case {
        int state, result;
        bool setting, go, ctrl4, saveAs;
    };
    const Case cases[] = {{0, 0, false, false, false, false},
                          {2, 0, true, false, false, false},
                          {3, 1, true, true, false, true},
                          {4, 0, true, true, true, false},
                          {-1, -1, false, false, false, false}};
    for (const auto& c : cases) {
        state = c.state;
        result = c.result;
        frame->UpdateCommandStates();
        EXPECT_EQ(frame->CommandAction(ID_SETTING)->isEnabled(), c.setting) << c.state;
        EXPECT_EQ(frame->CommandAction(ID_GO)->isEnabled(), c.go) << c.state;
        EXPECT_EQ(frame->IsCommandEnabled(ID_CTRL4), c.ctrl4) << c.state;
        EXPECT_EQ(frame->CommandAction(ID_SAVE_AS)->isEnabled(), c.saveAs) << c.result;
        EXPECT_EQ(frame->CommandAction(ID_COPY_RESULT)->isEnabled(), c.saveAs) << c.result;
        EXPECT_TRUE(frame->CommandAction(ID_FILE_OPEN_LIST)->isEnabled());
    }
    state = 2;
    bool settingRan = false, goRan = false;
    GetShellHooks().runSettingFlow = [&] { settingRan = true; };
    GetShellHooks().runPlacementDialog = [&] { goRan = true; };
    EXPECT_TRUE(frame->RunCommand(ID_SETTING));
    EXPECT_FALSE(frame->RunCommand(ID_GO)); // disabled commands do not run, from keys neither
    EXPECT_TRUE(settingRan);
    EXPECT_FALSE(goRan);
}

TEST_F(MainFrameTest, OpenDispatchesByEndingAndRemembersTypeAndFolder) {
    RuntimeValue("ExcelInstalled", "N", true);
    RuntimeValue("ETInstalled", "Y", true);
    struct Case {
        const char* path;
        const char* reader;
        const char* loadType;
    };
    const Case cases[] = {{"/tmp/lists/a.XLSX", "et", "xls"},
                          {"/tmp/lists/b.et", "et", "xls"},
                          {"/tmp/text/c.csv", "text", "csv"},
                          {"/tmp/text/d.txt", "text", "txt"}};
    for (const auto& c : cases) {
        chosen = c.path;
        readerUsed.clear();
        frame->OnFileOpen();
        EXPECT_EQ(readerUsed, c.reader) << c.path;
        EXPECT_EQ(readPath, c.path);
        EXPECT_EQ(ConfigValue("LastLoadType", "", false), c.loadType) << c.path;
    }
    EXPECT_EQ(ConfigValue("ExcelLoadPath", "", false), "/tmp/text");
    EXPECT_EQ(shownFolder, "/tmp/text");
    // The last type used comes first in the dialog's filter.
    auto startsWith = [this](const char* key) {
        const std::string entry = TranslateText(key);
        return shownFilter.compare(0, entry.size() - 1, entry, 0, entry.size() - 1) == 0;
    };
    EXPECT_TRUE(startsWith("CSV(_Dou_Hao_FenGe_)|*.csv||")); // chosen after c.csv
    frame->OnFileOpen();
    EXPECT_TRUE(startsWith("WenBen_WenJian_(_Zhi_Biao_Fu_FenGe_)|*.txt||"));

    RuntimeValue("ExcelInstalled", "Y", true);
    chosen = "/tmp/lists/e.xls";
    frame->OnFileOpen();
    EXPECT_EQ(readerUsed, "excel");
}

TEST_F(MainFrameTest, OpenRejectsOtherEndingsAfterStoringTheFolder) {
    platform::ScopedMessageRecorder messages;
    ConfigValue("LastLoadType", "csv", true);
    for (const char* path : {"/tmp/other/list.doc", "/tmp/other2/list"}) {
        chosen = path;
        readerUsed.clear();
        frame->OnFileOpen();
        EXPECT_EQ(readerUsed, "");
    }
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.LastText(), TranslateText("Bu_ZhiChi_De_WenJian_LeiXing"));
    EXPECT_EQ(messages.Messages()[0].caption, "Veldris.Net");
    EXPECT_EQ(ConfigValue("LastLoadType", "", false), "csv");
    EXPECT_EQ(ConfigValue("ExcelLoadPath", "", false), "/tmp/other2");

    chosen.clear(); // cancelled: nothing happens
    frame->OnFileOpen();
    EXPECT_EQ(messages.Count(), 2u);

    GetShellHooks().readTextList = nullptr; // a reader not built in says so
    chosen = "/tmp/x.txt";
    frame->OnFileOpen();
    EXPECT_EQ(messages.LastText(), TranslateText("GongNeng_ZanBu_KeYong"));
}

// Running out of memory inside a command ends that command with the out-of-memory message; the program
// goes on and the next command runs.
TEST_F(MainFrameTest, OutOfMemoryInACommandEndsOnlyThatCommand) {
    platform::ScopedMessageRecorder messages;
    ConfigValue("LastLoadType", "csv", true);
    GetShellHooks().readTextList = [](const std::string&) -> int { throw std::bad_alloc(); };
    chosen = "/tmp/big.csv";
    EXPECT_NO_THROW(EXPECT_TRUE(frame->RunCommand(ID_FILE_OPEN_LIST)));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.LastText(), "Out of Memory.");

    GetShellHooks().readTextList = [this](const std::string& p) { return Read("text", p); };
    EXPECT_TRUE(frame->RunCommand(ID_FILE_OPEN_LIST));
    EXPECT_EQ(readPath, "/tmp/big.csv");
    EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(MainFrameTest, OpenShowsTheNoticesAsTheSettingsSay) {
    int tips = 0, notices = 0;
    GetShellHooks().showMustIncludeTip = [&] { ++tips; };
    GetShellHooks().showExcelMissingNotice = [&] { ++notices; };
    RuntimeValue("ExcelInstalled", "N", true);
    RuntimeValue("ETInstalled", "N", true);
    struct Case {
        const char* neverTips;
        const char* neverTell;
        int tips, notices;
    };
    const Case cases[] = {{"0", "N", 1, 1}, {"1", "y", 0, 1}, {"0", "Y", 1, 0}};
    for (const auto& c : cases) {
        tips = notices = 0;
        ConfigValue("NeverTipsMustInclude", c.neverTips, true);
        ConfigValue("NeverTellMeMustInstallExcel", c.neverTell, true);
        frame->OnFileOpen();
        EXPECT_EQ(tips, c.tips) << c.neverTips;
        EXPECT_EQ(notices, c.notices) << c.neverTell;
    }
    RuntimeValue("ETInstalled", "Y", true);
    ConfigValue("NeverTellMeMustInstallExcel", "N", true);
    notices = 0;
    frame->OnFileOpen();
    EXPECT_EQ(notices, 0);
}

TEST_F(MainFrameTest, ClosingDeletesTheTemporaryCopy) {
    const QTemporaryDir folder;
    const std::string copy = folder.path().toStdString() + "/copy.xls";
    std::ofstream(copy) << "x";
    RuntimeValue("ExcelCopy", copy, true);
    frame->show();
    frame->close();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));
    EXPECT_EQ(RuntimeValue("ExcelCopy", "?", false), "");
}

TEST_F(MainFrameTest, RefusingTheLicenceClosesTheNormalWay) {
    const QTemporaryDir folder;
    const std::string copy = folder.path().toStdString() + "/copy.xls";
    std::ofstream(copy) << "x";
    RuntimeValue("ExcelCopy", copy, true);
    bool agree = true;
    GetShellHooks().runTermsOfUse = [&](QWidget*) { return agree; };
    frame->show();
    frame->OnTermsOfUse();
    EXPECT_EQ(ConfigValue("Local", "", false), GetConfigSection());
    EXPECT_TRUE(frame->isVisible());

    agree = false;
    frame->OnTermsOfUse();
    EXPECT_EQ(ConfigValue("Local", "?", false), "");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(copy))); // the copy went with the window
}

TEST_F(MainFrameTest, ToolbarAndStatusBar) {
    QList<QAction*> actions = frame->ToolBar()->actions();
    ASSERT_EQ(actions.size(), 8);
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_EQ(actions[0], frame->CommandAction(ID_FILE_OPEN_LIST));
    EXPECT_EQ(platform::FromQString(actions[2]->toolTip()), TranslateText("Veldris.Net Now! [Ctrl+3]"));
    EXPECT_FALSE(actions[7]->icon().isNull());
    EXPECT_EQ(platform::FromQString(frame->CommandAction(ID_SETTING)->statusTip()),
              TranslateText("Bian_Ban_SheZhi"));

    frame->SetStatusText("starting");
    EXPECT_EQ(frame->GetStatusText(), "starting");
    QApplication::processEvents(); // the idle prompt the window asked for when it was made
    EXPECT_EQ(frame->GetStatusText(), TranslateText("Ready"));
}

TEST_F(MainFrameTest, ShortcutsRunTheirCommands) {
    int opened = 0;
    frame->SetOpenFileDialog([&](const std::string&, const std::string&) {
        ++opened;
        return std::string();
    });
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get(), 120000));
    // Keys reach the shortcuts only once the window is the active one.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get(), 120000));
    QTest::keyClick(frame.get(), Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 2);
}

} // namespace
