// Where display texts may break into lines: between phrases, never inside a run of Chinese characters, a
// word, a name or a number, and never in front of closing punctuation.
#include "platform/ui/text_lines.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

TEST(TextLines, PartsEndWhereALineMayEnd) {
    const struct {
        const char* text;
        const char* parts; // joined by "|"
    } cases[] = {
        {"所有打开或保存的文件,必须是CSV(逗号分隔)或文本文件(制表符分隔).",
         "所有打开或保存的文件,|必须是CSV(逗号分隔)|或文本文件|(制表符分隔)."},
        {"您尚未完整安装Office或WPS,Veldris.Net无法打开。",
         "您尚未完整安装Office或WPS,|Veldris.Net无法打开。"},
        {"点“修改”在两个班之间移动人数。", "点|“修改”|在两个班之间移动人数。"},
        {"版本 1.059A 共 1,200 人", "版本 |1.059A |共 |1,200 |人"},
        {"导出到 \"/tmp/a/b.html\",请查看。", "导出到 |\"/|tmp/|a/|b.html\",|请查看。"},
        // A path breaks only after its slashes: its file name stays whole, between quotes with its spaces
        // and punctuation, without quotes up to where a line may end after it.
        {"已保存到 \"/tmp/a/统计_名单.html\" ,请查看。", "已保存到 |\"/|tmp/|a/|统计_名单.html\" ,|请查看。"},
        {"文件“/tmp/成绩 (1), 终稿.xlsx”已存在", "文件|“/|tmp/|成绩 (1), 终稿.xlsx”|已存在"},
        {"文件/home/x/名单.csv太大,无法读取:文本", "文件|/|home/|x/|名单.csv太大,|无法读取:|文本"},
        {"复制到 Temp/b.c/名单.xls 失败", "复制到 |Temp/|b.c/|名单.xls |失败"},
        {"打开 /tmp/bad\\xFF.csv 失败", "打开 |/|tmp/|bad\\xFF.csv |失败"},
        {"打开 http://a.b/c/", "打开 |http://|a.b/|c/"},
        {"打开 /home/t/高一新生名单 (第二版).csv 失败", "打开 |/|home/|t/|高一新生名单 (第二版).csv |失败"},
        // One slash outside quotes is no path.
        {"请填写男/女,再点确定。", "请填写男/|女,|再点确定。"},
        {"每班人数/总人数不能超过容量,请修改settings.ini后重试。",
         "每班人数/|总人数不能超过容量,|请修改settings.ini后重试。"},
        {"示例:2026/12/13。", "示例:|2026/|12/|13。"},
        {"好。」他说", "好。」|他说"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineParts(QString::fromUtf8(c.text)).join(QLatin1Char('|')), QString::fromUtf8(c.parts))
            << c.text;
}

TEST(TextLines, LinesKeepEveryPartWholeAndNoWiderThanAskedWherePartsAllow) {
    const QFontMetrics metrics(QApplication::font());
    const QString text = QString::fromUtf8(
        "另存为新的Excel文件后,重新读取新的文件,拆分出来的这些列就可以分别作不同的均衡指标.\r\n"
        "第二段:“总分”和“锁定班级”两个列是可选的。");
    for (int width : {1, 60, 150, 300, 2000}) {
        const QStringList lines = BreakLines(text, metrics, width).split(QLatin1Char('\n'));
        QStringList parts;
        for (const QString& paragraph : text.split(QStringLiteral("\r\n")))
            parts << LineParts(paragraph);
        qsizetype next = 0;
        for (const QString& line : lines) {
            // Each line is a run of whole parts; only a line of one part may be wider than asked.
            QString rebuilt;
            qsizetype count = 0;
            while (next < parts.size() && rebuilt.size() < line.size()) {
                rebuilt += parts[next++];
                ++count;
            }
            EXPECT_EQ(rebuilt.trimmed(), line) << width;
            if (count > 1) {
                EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            }
        }
        EXPECT_EQ(next, parts.size()) << width;
    }
    EXPECT_EQ(BreakLines(text, metrics, 100000).count(QLatin1Char('\n')), 1)
        << "the paragraphs' own line end";
}

// A path goes whole onto the next line rather than break where it could stay whole; only a path longer
// than a line breaks, and then after a slash.
TEST(TextLines, PathsStayWholeOnALineAndBreakOnlyAfterASlashWhenLongerThanALine) {
    const QFontMetrics metrics(QApplication::font());
    const QString path = QString::fromUtf8("/home/teacher/2024年秋季/统计数据_测试样例.html");
    const QString text = QString::fromUtf8("统计数据已保存到 \"") + path + QString::fromUtf8("\" ,请查看。");
    const int pathWidth = metrics.horizontalAdvance(QLatin1Char('"') + path + QLatin1Char('"'));
    const QStringList whole =
        BreakLines(text, metrics, pathWidth + metrics.horizontalAdvance(QStringLiteral(" ,")))
            .split(QLatin1Char('\n'));
    EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const QString& line) {
        return line.contains(path);
    })) << whole.join(QLatin1Char('|')).toStdString();

    // Without quotes, up to where a line may end after the name's ending.
    const QString bare = QString::fromUtf8("/tmp/高一新生名单 (第二版).csv太大,");
    const QStringList bareLines =
        BreakLines(QString::fromUtf8("文件") + bare + QString::fromUtf8("无法读取:文本名单不能超过1024 MB"),
                   metrics, metrics.horizontalAdvance(bare) + 1)
            .split(QLatin1Char('\n'));
    EXPECT_TRUE(bareLines.contains(bare)) << bareLines.join(QLatin1Char('|')).toStdString();

    const QString fileName = QString::fromUtf8("统计数据_测试样例.html\"");
    for (int width : {1, metrics.horizontalAdvance(fileName) + 1, pathWidth / 2}) {
        const QStringList lines = BreakLines(text, metrics, width).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        for (const QString& line : lines) {
            const qsizetype at = text.indexOf(line);
            const qsizetype end = at + line.size();
            const qsizetype pathBegin = text.indexOf(path);
            if (end > pathBegin && end < pathBegin + path.size()) {
                EXPECT_TRUE(line.endsWith(QLatin1Char('/'))) << width << ": " << line.toStdString();
            }
        }
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.contains(fileName);
        })) << width;
    }
}

TEST(TextLines, WidthHoldsTheWidestPartAndOtherwiseTheWidestTextUpToThePreferredWidth) {
    const QFontMetrics metrics(QApplication::font());
    const QString shortText = QString::fromUtf8("不再提示");
    const QString longText = QString::fromUtf8("这个独立的功能,用于将类似的这些指标自动拆分为多个列,如下图:");
    const QString longPart = QString::fromUtf8("用于将类似的这些指标自动拆分为多个列,");
    EXPECT_EQ(LinesWidth({shortText}, metrics, 1000), metrics.horizontalAdvance(shortText));
    EXPECT_EQ(LinesWidth({shortText, longText}, metrics, 1000), metrics.horizontalAdvance(longText));
    EXPECT_EQ(LinesWidth({longText}, metrics, 10), metrics.horizontalAdvance(longPart));
}

} // namespace
