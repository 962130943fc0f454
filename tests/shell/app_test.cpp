#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "platform/ui/qt_text.h"
#include "shell/about_dlg.h"
#include "shell/main_frame.h"
#include "shell/model/result_list.h"
#include "shell/veldris_app.h"
#include "shell/veldris_view.h"
#include "shell_test_support.h"

namespace {

using platform::FromQString;

class AppTest : public ShellStateTest {};

TEST_F(AppTest, AboutShowsTheSameVersionAsTheCaption) {
    CAboutDlg about;
    EXPECT_EQ(FromQString(about.windowTitle()), TranslateText("About Veldris.Net"));
    EXPECT_EQ(FromQString(about.ProductLine()->text()),
              TranslateText("Veldris.Net_ZhiNeng_Bian_Ban") + " 1.059A " + TranslateText("Ban"));
    EXPECT_EQ(FromQString(about.OkButton()->text()), TranslateText("OK"));
    EXPECT_GE(about.width(), 272); // 272 dialog units are wider than 272 pixels
}

TEST_F(AppTest, StartUpShowsTheMainWindowAndProbesTheSpreadsheetPrograms) {
    qputenv("VELDRIS_NO_AUTOMATION", "ET.Application");
    {
        CVeldrisApp app;
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainWnd();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(GetMainFrame(), frame);
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(FromQString(frame->windowTitle()),
                  TranslateText("Veldris.Net_ZhiNeng_Bian_Ban__ZhengShi_Ban") + " 1.059A");
        EXPECT_EQ(frame->GetStatusText(), TranslateText("ZhengZai_LianJie_WangLuo_FuWu_Qi_..."));
        EXPECT_EQ(RuntimeValue("ExcelInstalled", "", false), "Y");
        EXPECT_EQ(RuntimeValue("ETInstalled", "", false), "N");
        QApplication::processEvents();
        EXPECT_EQ(frame->GetStatusText(), TranslateText("Ready"));
        EXPECT_EQ(&frame->GetActiveView()->Table(), &CVeldrisApp::GetResultList());
    }
    qunsetenv("VELDRIS_NO_AUTOMATION");
    EXPECT_EQ(GetMainFrame(), nullptr);
}

TEST_F(AppTest, StartUpStepsOfOtherPartsCanEndIt) {
    bool offered = false;
    GetShellHooks().ensureServerAddress = [] { return false; };
    GetShellHooks().offerUpdate = [&] { return offered = true; };
    CVeldrisApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(offered);
}

// Renders the main window with a small list and keeps the picture beside the test program.
TEST_F(AppTest, ScreenshotOfTheMainWindow) {
    CResultTable table;
    CMainFrame frame(table);
    frame.setWindowTitle(
        platform::ToQString(TranslateText("Veldris.Net_ZhiNeng_Bian_Ban__ZhengShi_Ban") + " 1.059A"));
    CTextList header;
    for (const char* key : {"XingMing", "XingBie", "ZongFen", "Suo_Ding_BanJi"})
        header.Add(TranslateText(key));
    frame.GetActiveView()->SetupResultColumns(header);
    const char* rows[][4] = {{"", "\xC0\xEE\xC3\xF7", "Nan", "612"},
                             {"", "\xCD\xF5\xB7\xBC", "Nv", "598"},
                             {"Y", "\xD5\xC5\xCE\xB0", "Nan", "577"}};
    for (const auto& r : rows) {
        CTextList cells;
        cells.Add(r[0]);
        cells.Add(r[1]);
        cells.Add(TranslateText(r[2]));
        cells.Add(r[3]);
        frame.GetActiveView()->AppendResultRow(cells);
    }
    frame.resize(900, 500);
    frame.show();
    QApplication::processEvents();
    const QImage shot = frame.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), frame.size());
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/main_window.png");
    EXPECT_TRUE(shot.save(file));
}

} // namespace
