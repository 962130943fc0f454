// The program's main job driven from the main window: a list is opened, the settings dialog is
// accepted, the placement window runs the optimiser, the classes are saved and the statistics exported
// as a workbook and as an HTML page.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <filesystem>

#include "exchange/list_readers.h"
#include "exchange/save_result_as.h"
#include "foundation/runtime_store.h"
#include "placement/placement_model.h"
#include "placement_ui/placement_dialog.h"
#include "placement_ui/segment_dialog.h"
#include "placement_ui/setting_flow.h"
#include "placement_ui/settings_dialog.h"
#include "placement_ui_test_env.h"
#include "shell/cell_list_ctrl.h"
#include "shell/label_progress_ctrl.h"
#include "shell/main_frame.h"
#include "shell/model/result_list.h"
#include "shell/shell_hooks.h"

using namespace placement_ui_test;

namespace {

struct RunRecord {
    bool settingsShown = false;
    int segmentRows = 0;
    bool windowShown = false;
    bool sawRunning = false;
    bool aliveAtClose = false;
    bool refusedCloseWhileRunning = false;
    bool idleAgain = false;
    int classColumns = 0;
    std::string firstSize;
};

// The workbook's first sheet as "row,column=text" lines of its first cells.
const char kReadWorkbook[] = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
for r in range(sheet.nrows):
    print("|".join(str(sheet.cell_value(r, c)) for c in range(min(sheet.ncols, 5))))
)";

class EndToEndTest : public PlacementUiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndToEndTest, OpenSettingsRunSaveAndExport) {
    const std::string list = CopyFixture(GetParam());
    RuntimeValue("ExcelInstalled", "Y", true);
    RuntimeValue("ETInstalled", "N", true);
    InstallPlacementUiHooks();
    GetShellHooks().readTextList = ReadTextList;
    GetShellHooks().readExcelList = ReadExcelList;
    GetShellHooks().saveResultAs = [](QWidget* owner) { return SaveResultAs(owner); };
    CMainFrame frame(GetResultList());
    frame.SetOpenFileDialog([&](const std::string&, const std::string&) { return list; });

    RunRecord record;
    const std::string resultPath = Path("result_copy");
    const std::string workbookPath = Path("statistics.xls");
    const std::string htmlPath = Path("statistics.html");
    WhenModal<CPlacementSettingsDlg>([&](CPlacementSettingsDlg* settings) {
        record.settingsShown = true;
        settings->FirstClassCombo()->setCurrentText("1");
        settings->LastClassCombo()->setCurrentText("3");
        WhenModal<CScoreSegmentDlg>([&](CScoreSegmentDlg* segments) {
            record.segmentRows = segments->Segments().GetItemCount();
            segments->accept();
        });
        WhenModal<CPlacementDlg>([&](CPlacementDlg* window) {
            record.windowShown = true;
            record.classColumns = window->StatisticsTable().GetColumnCount() - 4;
            record.firstSize = window->StatisticsTable().GetItemText(0, 4);
            window->QuickModeBox()->setChecked(false);
            window->Button(1025)->click();
            record.sawRunning = window->IsRunning();
            // Closing the window while the chain runs is refused. Tried before the event loop runs
            // again, so that the chain cannot have ended yet (its end is posted to this thread).
            record.aliveAtClose = window->IsChainAlive();
            window->reject();
            record.refusedCloseWhileRunning = window->isVisible();
            // Mid-run: the table and the progress bar are on screen (a screenshot for people to look at).
            WaitUntil(
                [&] { return !window->ProgressBar().GetWindowText().empty() || !window->IsChainAlive(); });
            const QString shot = QDir(QString::fromStdString(std::string(VELDRIS_BUILD_DIR_FOR_SHOTS)))
                                     .filePath(QStringLiteral("placement_window_%1.png").arg(GetParam()));
            if (window->IsChainAlive())
                window->grab().save(shot);
            window->Button(1004)->click();
            record.idleAgain = WaitUntil([&] { return !window->IsChainAlive(); });

            saveAnswer = resultPath;
            window->OnExportResultBtn();
            saveAnswer = workbookPath;
            window->ExportStatistics();
            RuntimeValue("ExcelInstalled", "N", true);
            saveAnswer = htmlPath;
            window->ExportStatistics();
            window->reject();
        });
        settings->OnOkButton();
    });
    frame.OnFileOpen();

    EXPECT_TRUE(record.settingsShown);
    ASSERT_TRUE(record.windowShown);
    // The default preset: three segments and the closing row.
    EXPECT_EQ(record.segmentRows, 4);
    EXPECT_EQ(thePlacementModel.m_nSegmentCount, 3);
    EXPECT_EQ(record.classColumns, 3);
    EXPECT_EQ(record.firstSize, "20");
    EXPECT_TRUE(record.sawRunning);
    EXPECT_TRUE(record.idleAgain);
    EXPECT_TRUE(record.aliveAtClose);
    EXPECT_TRUE(record.refusedCloseWhileRunning);
    EXPECT_EQ(thePlacementModel.m_nProgramState, 3);

    // Save As wrote every student's class into the copy of the list.
    const std::string extension = std::filesystem::path(GetParam()).extension().string();
    EXPECT_TRUE(std::filesystem::exists(resultPath + extension) || std::filesystem::exists(resultPath));

    // The workbook holds the title, the headings and the first statistics row.
    const std::string sheet = RunPython(kReadWorkbook, {workbookPath});
    // (Python prints UTF-8.)
    EXPECT_EQ(sheet.rfind("均衡统计|", 0), 0u) << sheet;
    EXPECT_NE(sheet.find("\n项目|平均值|差值|权重倍数|1班\n班人数|20"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("\n||||\n同名学生统计||||\n行号|姓名|拼音|模糊音|所在班\n"), std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("|张三|ZhangSan|ZanSan|"), std::string::npos) << sheet;

    const std::string page = ReadBytes(htmlPath);
    EXPECT_NE(page.find("<table"), std::string::npos);
    EXPECT_NE(page.find(Cp("班人数")), std::string::npos);
    EXPECT_NE(page.find(Cp("章三")), std::string::npos) << "the same-name table follows the statistics";
}

INSTANTIATE_TEST_SUITE_P(Lists, EndToEndTest, ::testing::Values("students.csv", "students.xlsx"),
                         [](const auto& info) { return std::string(info.param).substr(9); });

} // namespace
