// The message box on a real X server with a window manager: it becomes the active window, so that the
// user's keys reach it, it is wide enough for the window manager to show its caption whole, and its text
// shows whole in lines that end only where Chinese text may break.
#include "dialog_checks.h"
#include "platform/message_box.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_text.h"
#include "x11_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace platform;

namespace {

// Shows a box and runs check on it once the window manager has framed it and the box is settled (the
// window manager frames a box some time after it is mapped; a busy machine may take seconds), then closes
// it.
void WithShownBox(const std::string& text, const std::string& caption,
                  const std::function<void(QMessageBox*)>& check, unsigned style = MB_OK) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    InstallQtMessageBoxHandler();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer.stop();
        EXPECT_TRUE(test_x11::SettledFrame(*box).has_value()) << "never framed and settled";
        check(box);
        box->defaultButton()->click();
    });
    timer.start(10);
    EXPECT_EQ(PlatformMessageBox(text, caption, style), DefaultMessageBoxButton(style));
    SetMessageBoxHandler({});
}

TEST(MessageBoxWindowTest, BoxBecomesTheActiveWindow) {
    bool active = false;
    // The window manager activates the box some time after it frames it.
    WithShownBox("active", "Caption", [&](QMessageBox* box) {
        active = test_x11::WaitFor([box] { return QApplication::activeWindow() == box; });
    });
    EXPECT_TRUE(active);
}

// The title bar shows the caption in a bold face about the size of the program's font, beside the
// window's icon and its buttons, each about as wide as the bar is high.
TEST(MessageBoxWindowTest, BoxIsWideEnoughForItsCaption) {
    const struct {
        const char* text;
        const char* caption; // UTF-8 here; empty: the application title
    } cases[] = {
        {"OK", ""},
        {"\xb3\xc9\xb9\xa6", "\xb3\xc9\xb9\xa6\xc1\xac\xbd\xd3\xb5\xbd\xb7\xfe\xce\xf1\xc6\xf7"}, // GBK
    };
    for (const auto& c : cases) {
        WithShownBox(c.text, c.caption, [&](QMessageBox* box) {
            const std::optional<test_x11::FrameExtents> frame = test_x11::FrameOf(*box);
            ASSERT_TRUE(frame.has_value());
            ASSERT_GT(frame->top, 0) << "the window manager gave the box a title bar";
            QFont bold = box->font();
            bold.setBold(true);
            const int needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 4 * frame->top;
            EXPECT_GE(frame->left + box->width() + frame->right, needed) << box->windowTitle().toStdString();
        });
    }
}

TEST(MessageBoxWindowTest, TextLinesEndOnlyWhereChineseTextMayBreak) {
    const QString text =
        QString::fromUtf8("统计数据已导出到 \"/home/teacher/Documents/2024年秋季新生分班/"
                          "第一批名单的编班结果与统计数据/统计_高一新生名单.html\",请查看。\r\n\r\n"
                          "编班结果已复制到剪贴板,请在Excel中选中空白列的第一行后粘贴,"
                          "然后保存文件,再把文件发给负责分班的老师,以便核对每个班的人数和男女比例。");
    WithShownBox(platform::FromQString(text), "",
                 [](QMessageBox* box) { test_x11::ExpectLabelsWhole(*box); });
}

// A file name or path stays whole on its line; only a path longer than a line breaks, and then after a
// "/", never inside its file name.
TEST(MessageBoxWindowTest, FileNamesAndPathsStayWholeOnTheirLines) {
    const struct {
        const char* text; // UTF-8
        const char* path;
    } cases[] = {
        {"统计数据已保存到 \"/home/teacher/分班/统计数据_测试样例.html\" ,请查看。",
         "/home/teacher/分班/统计数据_测试样例.html"},
        {"统计数据已保存到 \"/tmp/veldris_placement_ui_Xb12/统计数据_测试样例.html\" ,请查看。",
         "/tmp/veldris_placement_ui_Xb12/统计数据_测试样例.html"},
        {"统计数据已保存到 \"/home/teacher/Documents/2024年秋季新生分班/第一批名单的编班结果与统计数据/"
         "统计_高一新生名单.html\" ,请查看。",
         "/home/teacher/Documents/2024年秋季新生分班/第一批名单的编班结果与统计数据/统计_高一新生名单.html"},
        {"文件/home/teacher/2024年秋季/高一新生名单 (第二版).csv太大,无法读取:文本名单不能超过1024 MB,"
         "也不能超过2亿个单元格.",
         "/home/teacher/2024年秋季/高一新生名单 (第二版).csv"},
        {"文件 \"/home/teacher/2024年秋季/编班结果, 终稿.xlsx\" 已存在,是否替换?",
         "/home/teacher/2024年秋季/编班结果, 终稿.xlsx"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString path = QString::fromUtf8(c.path);
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        WithShownBox(platform::FromQString(text), "", [&](QMessageBox* box) {
            test_x11::ExpectLabelsWhole(*box);
            const QLabel* label = nullptr;
            for (const QLabel* candidate : box->findChildren<QLabel*>())
                if (candidate->isVisible() && candidate->text().contains(fileName.left(4)))
                    label = candidate;
            ASSERT_NE(label, nullptr) << c.text;
            const QStringList lines = test_x11::ShownLines(*label);
            const std::string shown = lines.join(QStringLiteral(" | ")).toStdString();
            const bool longerThanALine =
                label->fontMetrics().horizontalAdvance(path) > label->contentsRect().width();
            const qsizetype pathBegin = text.indexOf(path);
            qsizetype at = 0;
            for (const QString& line : lines) {
                const QString shownLine = line.trimmed();
                at = text.indexOf(shownLine, at);
                ASSERT_GE(at, 0) << shown;
                at += shownLine.size();
                if (at > pathBegin && at < pathBegin + path.size()) {
                    EXPECT_TRUE(longerThanALine) << "a path that fits a line is broken: " << shown;
                    EXPECT_TRUE(shownLine.endsWith(QLatin1Char('/'))) << "broken inside a name: " << shown;
                }
            }
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const QString& line) { return line.contains(fileName); }))
                << "the file name is broken: " << shown;
        });
    }
}

// A note of hundreds of lines (same names of a list of 20,000 students), or one paragraph that breaks into
// hundreds, fits the screen of 1024x768 with the window manager's frame: the box and its buttons lie inside
// the work area, and the text scrolls inside the box to its last line.
TEST(MessageBoxWindowTest, ALongTextScrollsInsideABoxThatFitsTheScreen) {
    QString lines = QString::fromUtf8("以下同名学生分在同一个班,请核对:");
    for (int i = 1; i <= 300; ++i)
        lines += QString::fromUtf8("\r\n%1. 王芳(第%2行)与王芳(第%3行)都在%4班")
                     .arg(i)
                     .arg(i + 1)
                     .arg(i + 301)
                     .arg(i % 20 + 1);
    QString paragraph;
    for (int i = 1; i <= 400; ++i)
        paragraph += QString::fromUtf8("第%1行的学生没有性别,").arg(i);
    const struct {
        QString text;
        unsigned style;
    } cases[] = {
        {lines, MB_OK | MB_ICONINFORMATION},
        {paragraph, MB_YESNO | MB_ICONQUESTION},
    };
    for (const auto& c : cases) {
        WithShownBox(
            platform::FromQString(c.text), "\xb7\xd6\xb0\xe0\xcc\xe1\xca\xbe", // 分班提示 in GBK
            [&](QMessageBox* box) {
                test_x11::ExpectFrameInsideWorkArea(*box);
                const QRect area = test_x11::WorkArea();
                ASSERT_EQ(box->buttons().size(), static_cast<qsizetype>(MessageBoxButtons(c.style).size()));
                for (const QAbstractButton* button : box->buttons()) {
                    EXPECT_TRUE(button->isVisible());
                    const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
                    EXPECT_TRUE(area.contains(shown)) << button->text().toStdString() << " is off the screen";
                    EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size())))
                        << button->text().toStdString() << " is outside the box";
                }
                const auto* scroll = box->findChild<QScrollArea*>();
                ASSERT_NE(scroll, nullptr) << "the text does not scroll";
                const auto* label = qobject_cast<const QLabel*>(scroll->widget());
                ASSERT_NE(label, nullptr);
                // Every line has its place on the label, and scrolled to the end the last one shows whole.
                EXPECT_GE(label->height(), label->sizeHint().height());
                QScrollBar* bar = scroll->verticalScrollBar();
                bar->setValue(bar->maximum());
                EXPECT_EQ(label->height() - bar->value(), scroll->viewport()->height());
                EXPECT_TRUE(box->rect().contains(QRect(scroll->mapTo(box, QPoint(0, 0)), scroll->size())));
                test_x11::ExpectLabelsWhole(*box);
            },
            c.style);
    }
}

} // namespace
