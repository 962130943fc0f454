#include "exchange/dialogs/reading_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "exchange/dialogs/exchange_windows.h"
#include "exchange/list_readers.h"
#include "exchange/save_result_as.h"
#include "exchange_test_env.h"
#include "foundation/config_store.h"
#include "foundation/language.h"
#include "foundation/text_store/exchange.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/ui/qt_text.h"
#include "shell/bitmap_resource.h"
#include "shell/model/result_list.h"
#include "shell/virtual_report_list.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::WriteBytes;

void PressKey(QWidget& widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

using ReadingDialogs = ExchangeTest;

// The list shows its one column with a visible title.
void ExpectColumnTitle(const QTreeWidget& list, const char* key) {
    EXPECT_FALSE(list.isHeaderHidden());
    EXPECT_EQ(list.columnCount(), 1);
    EXPECT_EQ(platform::FromQString(list.headerItem()->text(0)), TranslateText(key));
}

void ExpectColumnTitle(const CVirtualReportList& list, const char* key) {
    EXPECT_TRUE(list.Header()->isVisible());
    EXPECT_EQ(list.Header()->count(), 1);
    EXPECT_EQ(platform::FromQString(list.ColumnTitle()), TranslateText(key));
}

TEST_F(ReadingDialogs, SheetChoiceEndsOnlyOnADoubleClick) {
    CTextList names;
    names.Add(Cp("名单"));
    names.Add(Cp("第二表"));
    CSheetChoiceDlg dialog(names);
    dialog.show();
    ExpectColumnTitle(*dialog.List(), textstore::kSheetListTitleKey);
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(0), QString::fromUtf8("第二表"));
    PressKey(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    emit dialog.List()->itemDoubleClicked(dialog.List()->topLevelItem(1), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedRow(), 1);
}

TEST_F(ReadingDialogs, SkippedRowDoubleClickRevealsItsRowInTheMainList) {
    CResultTable& list = GetResultList();
    list.InsertColumn(0, "n");
    for (int i = 0; i < 5; ++i)
        AppendResultRow(list, std::vector<std::string>{});
    CSkippedRows rows;
    rows.Add(5, CSkippedRows::kNoName);
    CSkippedRowsDlg dialog(rows);
    dialog.show();
    CVirtualReportList& skipped = *dialog.List();
    ExpectColumnTitle(skipped, textstore::kSkippedListTitleKey);
    EXPECT_EQ(skipped.ColumnWidth(), 520);
    ASSERT_EQ(skipped.RowCount(), 1);
    EXPECT_EQ(platform::FromQString(skipped.RowTextAt(0)), Cp("第5行:没有姓名"));
    EXPECT_TRUE(dialog.Picture()->isVisible());
    EXPECT_EQ(dialog.Picture()->pixmap().toImage(), LoadMaskedBitmap(132).toImage()) << "the warning sign";
    // A double click below the only row selects nothing in either list.
    QTest::mouseDClick(skipped.viewport(), Qt::LeftButton, {}, skipped.RowRect(0).center() + QPoint(0, 40));
    EXPECT_EQ(skipped.SelectedRow(), -1);
    EXPECT_EQ(list.GetSelectedRow(), -1);
    QTest::mouseDClick(skipped.viewport(), Qt::LeftButton, {}, skipped.RowRect(0).center());
    EXPECT_EQ(skipped.SelectedRow(), 0);
    EXPECT_EQ(list.GetSelectedRow(), 3);
    EXPECT_EQ(list.GetFocusedRow(), 3);
    EXPECT_TRUE(dialog.isVisible());
}

// A million empty lines are listed one row each, every row with its own number.
TEST_F(ReadingDialogs, SkippedRowsListEveryRowOfARun) {
    CSkippedRows rows;
    for (int row = 2; row < 1000002; ++row)
        rows.Add(row, CSkippedRows::kNoName | CSkippedRows::kBadSex);
    CSkippedRowsDlg dialog(rows);
    dialog.show();
    const CVirtualReportList& list = *dialog.List();
    ASSERT_EQ(list.RowCount(), 1000000);
    EXPECT_EQ(platform::FromQString(list.RowTextAt(999999)), Cp("第1000001行:没有姓名;性别不正确"));
    EXPECT_EQ(platform::FromQString(list.RowTextAt(1)), Cp("第3行:没有姓名;性别不正确"));
}

TEST_F(ReadingDialogs, ProgressTextAndKeysThatDoNothing) {
    CReadProgressDlg dialog(41, false);
    dialog.show();
    dialog.OnRowProgress(41);
    EXPECT_EQ(platform::FromQString(dialog.Text()), Cp("Excel文件读取中,正在读取41行中的第41行"));
    PressKey(dialog, Qt::Key_Escape);
    PressKey(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
}

// The box opens with its "being read" text; a row names the list by its kind.
TEST_F(ReadingDialogs, ProgressStartsWithItsFirstTextAndNamesTheKindOfList) {
    InstallExchangeWindows();
    const struct {
        bool textList;
        const char* rowText;
    } cases[] = {{true, "文本文件读取中,正在读取41行中的第7行"},
                 {false, "Excel文件读取中,正在读取41行中的第7行"}};
    for (const auto& c : cases) {
        GetExchangeUi().startProgress(41, c.textList);
        ASSERT_NE(GetReadProgressDlg(), nullptr);
        EXPECT_EQ(platform::FromQString(GetReadProgressDlg()->Text()), Cp("名单读取中,请稍候..."));
        GetExchangeUi().rowProgress(7);
        EXPECT_EQ(platform::FromQString(GetReadProgressDlg()->Text()), Cp(c.rowText));
        GetExchangeUi().endProgress();
        EXPECT_EQ(GetReadProgressDlg(), nullptr);
    }
}

TEST_F(ReadingDialogs, NoticesRememberTheirBoxOnlyOnOk) {
    {
        CMustIncludeTipDlg tip;
        tip.NeverAgain()->setChecked(true);
        tip.reject();
    }
    EXPECT_EQ(ConfigValue("NeverTipsMustInclude", "0", false), "0");
    {
        CMustIncludeTipDlg tip;
        tip.NeverAgain()->setChecked(true);
        tip.accept();
    }
    EXPECT_EQ(ConfigValue("NeverTipsMustInclude", "0", false), "1");
    {
        CExcelMissingDlg notice;
        notice.NeverAgain()->setChecked(true);
        notice.accept();
    }
    EXPECT_EQ(ConfigValue("NeverTellMeMustInstallExcel", "", false), "Y");
}

// A language mode with its translation table and code page, as start-up sets them.
void UseLanguage(const char* langId) {
    setenv("VELDRIS_LANGID", langId, 1);
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();
    platform::SetSystemCodePage(GetLanguageMode() == kLanguageTraditional ? platform::kCodePageBig5
                                                                          : platform::kCodePageGbk);
}

// The must-include tip shows its eight lines in order, the example list below the first two, in the
// display language: bitmap 141 on a Traditional-Chinese system, 140 on any other.
// A line's text without the line breaks that fit it to the dialog's width.
QString Unbroken(QString text) {
    return text.remove(QLatin1Char('\n'));
}

TEST_F(ReadingDialogs, MustIncludeTipShowsItsLinesAndTheExampleList) {
    using namespace textstore;
    const char* const keys[] = {kMustIncludeTextKey,     kListLayoutTextKey, kRequiredColumnsTextKey,
                                kOptionalColumnsTextKey, kTotalColumnUseKey, kLockedColumnUseKey,
                                kAvoidColumnUseKey,      kNoPartColumnUseKey};
    const struct {
        const char* langId;
        unsigned bitmap;
        const char* optionalLine; // the line about the optional columns, as the user reads it
    } cases[] = {{"0804", 140, "蓝色表头的列是可选的:"},
                 {"0404", 141, "藍色表頭的列是可選的:"},
                 {"0409", 140, "蓝色表头的列是可选的:"}};
    for (const auto& c : cases) {
        UseLanguage(c.langId);
        CMustIncludeTipDlg tip;
        tip.show();
        ASSERT_NE(tip.Picture(), nullptr);
        EXPECT_TRUE(tip.Picture()->isVisible()) << c.langId;
        EXPECT_EQ(tip.Picture()->pixmap().toImage(), LoadMaskedBitmap(c.bitmap).toImage()) << c.langId;
        // The texts of the dialog's lines and where the picture stands among them, top to bottom.
        QStringList shown;
        for (int i = 0; i < tip.layout()->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(tip.layout()->itemAt(i)->widget());
            if (label && label->isVisible())
                shown << (label == tip.Picture() ? QStringLiteral("<picture>") : Unbroken(label->text()));
        }
        QStringList expected;
        for (const char* key : keys)
            expected << Unbroken(platform::ToQString(TranslateText(key)));
        expected.insert(2, QStringLiteral("<picture>"));
        EXPECT_EQ(shown, expected) << c.langId;
        EXPECT_EQ(shown.value(4), QString::fromUtf8(c.optionalLine)) << c.langId;
    }
    UseLanguage("0804");
    // The two pictures take the same place: they have the same size.
    EXPECT_EQ(LoadBitmapResource(140).size(), LoadBitmapResource(141).size());
    EXPECT_NE(LoadBitmapResource(140).toImage(), LoadBitmapResource(141).toImage());
}

TEST_F(ReadingDialogs, CopyReachesTheClipboard) {
    ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    InstallExchangeWindows();
    thePlacementModel.m_nStudentCount = 1;
    thePlacementModel.m_studentRows.Add(0);
    thePlacementModel.m_classOf = {0};
    thePlacementModel.m_classNumbers.Add(7);
    EXPECT_EQ(ExportResult(nullptr, ""), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Veldris.Net_编班结果\r\n7\r\n"));
}

TEST_F(ReadingDialogs, ALargeListKeepsTheWindowAlive) {
    QMainWindow window;
    window.show();
    InstallExchangeWindows();
    std::string text = Cp("姓名,性别,总分\r\n");
    for (int i = 0; i < 50000; ++i)
        text += Cp(i % 2 ? "学生,男," : "学生,女,") + std::to_string(i % 100) + "\r\n";
    WriteBytes(Path("large.csv"), text);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    bool progressSeen = false;
    QTimer::singleShot(0, [&progressSeen] { progressSeen = GetReadProgressDlg() != nullptr; });
    ASSERT_EQ(ReadTextList(Path("large.csv")), 0);
    EXPECT_GT(ticks, 0); // timers and painting ran during the read
    EXPECT_TRUE(progressSeen);
    EXPECT_EQ(GetReadProgressDlg(), nullptr);
    EXPECT_FALSE(IsListReading());
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 50000);
}

} // namespace
