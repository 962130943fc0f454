// On a screen of 1024x768 the main window (maximised, as the program shows it, and in its normal size),
// About and the help viewer lie inside the screen, in each language mode.
#include "dialog_checks.h"
#include "language_scope.h"
#include "shell/about_dlg.h"
#include "shell/help_command.h"
#include "shell/help_viewer.h"
#include "shell/main_frame.h"
#include "shell/model/result_table.h"
#include "shell_test_support.h"
#include "x11_windows.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

class ShellWindowsOnScreen : public ShellStateTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ShellStateTest::SetUp();
    }
};

TEST_F(ShellWindowsOnScreen, EveryWindowLiesInsideTheScreen) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* langId : {"0804", "0404", "0409"}) {
        LanguageScope language(langId);
        SCOPED_TRACE(langId);
        {
            CResultTable table;
            CMainFrame frame(table);
            frame.showMaximized();
            test_x11::ExpectFrameInsideWorkArea(frame);
            frame.showNormal();
            test_x11::ExpectFrameInsideWorkArea(frame);
        }
        {
            CAboutDlg about;
            test_x11::ExpectShownInsideWorkArea(about);
        }
        std::unique_ptr<CHelpViewer> viewer(
            ShowHelpInViewer(nullptr, folder.filePath(QStringLiteral("help.chm")).toStdString()));
        ASSERT_NE(viewer, nullptr);
        test_x11::ExpectFrameInsideWorkArea(*viewer);
    }
}

} // namespace
