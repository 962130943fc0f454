#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <csignal>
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
#include "test_files.h"

namespace {

using platform::FromQString;

class AppTest : public ShellStateTest {};

TEST_F(AppTest, AboutShowsTheSameVersionAsTheCaption) {
    CAboutDlg about;
    EXPECT_EQ(FromQString(about.windowTitle()), TranslateText("About Veldris.Net"));
    // The title, the version of the main window's caption and the word for edition.
    EXPECT_EQ(about.ProductLine()->text(), QString::fromUtf8("Veldris.Net 智能编班 1.059A 版"));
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

// Start-up ignores SIGXFSZ for the whole program: a write past the file-size limit then fails with EFBIG
// and is told, instead of ending the program with the user's file half saved.
TEST_F(AppTest, StartUpMakesTheFileSizeLimitAToldFailure) {
    std::signal(SIGXFSZ, SIG_DFL);
    {
        CVeldrisApp app;
        ASSERT_TRUE(app.InitInstance());
    }
    struct sigaction action {};
    ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
}

TEST_F(AppTest, StartUpStepsOfOtherPartsCanEndIt) {
    bool offered = false;
    GetShellHooks().ensureServerAddress = [] { return false; };
    GetShellHooks().offerUpdate = [&] { return offered = true; };
    CVeldrisApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(offered);
}

// What the user sees of the main window: its caption, its menus and a cell of a loaded list, painted.
TEST_F(AppTest, MainWindowShowsItsCaptionMenusAndTheLoadedList) {
    CVeldrisApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("Veldris.Net 智能编班 正式版 1.059A"));
    const auto texts = [](const QList<QAction*>& actions) {
        QStringList list;
        for (QAction* action : actions)
            if (!action->isSeparator())
                list << action->text();
        return list;
    };
    const QList<QAction*> menus = frame->menuBar()->actions();
    EXPECT_EQ(texts(menus), (QStringList{QString::fromUtf8("文件(&F)"), QString::fromUtf8("工具(&T)"),
                                         QString::fromUtf8("帮助(&H)")}));
    ASSERT_FALSE(menus.isEmpty());
    ASSERT_NE(menus.first()->menu(), nullptr);
    EXPECT_EQ(texts(menus.first()->menu()->actions()),
              (QStringList{QString::fromUtf8("&1.打开...\tCtrl+1"), QString::fromUtf8("&2.编班设置\tCtrl+2"),
                           QString::fromUtf8("&3.开始编班\tCtrl+3"), QString::fromUtf8("复制编班结果(&C)"),
                           QString::fromUtf8("导出编班结果(&A)..."), QString::fromUtf8("退出(&X)")}));

    CVeldrisView* view = frame->GetActiveView();
    CTextList header;
    for (const char* name : {"姓名", "性别", "总分"})
        header.Add(test_files::Cp(name));
    view->SetupResultColumns(header);
    for (const auto& row : {std::vector<const char*>{"", "李明", "男", "612"}, {"", "王芳", "女", "598"}}) {
        CTextList cells;
        for (const char* cell : row)
            cells.Add(test_files::Cp(cell));
        view->AppendResultRow(cells);
    }
    QApplication::processEvents();
    // The name of the second student, in the name column's first visible cell.
    const QModelIndex name = view->model()->index(1, 2);
    EXPECT_EQ(view->model()->data(name).toString(), QString::fromUtf8("王芳"));
    EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("姓名"));
    const QRect cell = view->visualRect(name);
    ASSERT_TRUE(view->viewport()->rect().contains(cell)) << "the cell lies in the visible part of the list";
    const QImage shot = view->viewport()->grab().toImage();
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 10) << "the name is painted";
    frame->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/main_window.png"));
}

} // namespace
