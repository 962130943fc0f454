// The small dialogs of a placement: score segments (marks, presets, recount, OK), class sizes and the
// class transfer, and the fuzzy pinyin switches.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "placement/fuzzy_pinyin.h"
#include "placement/placement_model.h"
#include "placement_ui/class_size_dialog.h"
#include "placement_ui/fuzzy_pinyin_dialog.h"
#include "placement_ui/segment_dialog.h"
#include "placement_ui_test_env.h"
#include "platform/ui/qt_text.h"
#include "shell/cell_list_ctrl.h"

using namespace placement_ui_test;

namespace {

// Fixture for the score-segment dialog: a model of ten totals with the duplicates 70 ×3 and 85 ×2,
// so the totals' rows show counts above one, and the preset set to "none" before each test so no
// thresholds exist when the dialog opens.
class SegmentDialogTest : public PlacementUiTest {
protected:
    void SetUp() override {
        PlacementUiTest::SetUp();
        model.m_totalScores = {70, 90, 85, 40, 70, 85, 80, 60, 55, 70};
        model.m_nStudentCount = 10;
        // No preset applies at opening.
        ConfigValue(TranslateText("FenShu_Duan_YuShe"), "none", true);
    }
    // Reads one column top to bottom so a whole column can be compared against one expected
    // vector.
    std::vector<std::string> Column(const CCellListCtrl& list, int column) {
        std::vector<std::string> texts;
        for (int r = 0; r < list.GetItemCount(); ++r)
            texts.push_back(list.GetItemText(r, column));
        return texts;
    }
    PlacementModel model;
};

TEST_F(SegmentDialogTest, AllScoresListCountsAndMarksThePercentages) {
    CScoreSegmentDlg dialog(model);
    dialog.OnInitDialog();
    const CCellListCtrl& all = dialog.AllScores();
    using Texts = std::vector<std::string>;
    // One row per distinct total, highest first, which is how ten students become seven rows.
    EXPECT_EQ(Column(all, 0), (Texts{"90", "85", "80", "70", "60", "55", "40"}));
    EXPECT_EQ(Column(all, 1), (Texts{"1", "2", "1", "3", "1", "1", "1"}));
    // Column 2 counts students at or above the row's total and column 3 those at or below; for 70
    // that is 1+2+1+3 = 7 and 3+1+1+1 = 6.
    EXPECT_EQ(Column(all, 2), (Texts{"1", "3", "4", "7", "8", "9", "10"}));
    EXPECT_EQ(Column(all, 3), (Texts{"10", "9", "7", "6", "3", "2", "1"}));
    const Texts marks = {TranslateText("Qian_10%"), TranslateText("Qian_30%"), "", TranslateText("Hou_30%"),
                         TranslateText("Hou_20%"),  TranslateText("Hou_10%"),  ""};
    EXPECT_EQ(Column(all, 4), marks);
}

TEST_F(SegmentDialogTest, ThresholdsRecountAddTheLowestTotalAndGoToTheModel) {
    CScoreSegmentDlg dialog(model);
    dialog.OnInitDialog();
    // Double-clicking a row of the all-scores list takes its total as a threshold; rows 2 and 4
    // are 80 and 60.
    dialog.OnDblclkAllScores(2); // 80
    dialog.OnDblclkAllScores(4); // 60
    using Texts = std::vector<std::string>;
    // The lowest total, 40, closes the thresholds and an empty row ends the list; the counts are
    // 90,85,85,80 = 4, then 70,70,70,60 = 4, then 55,40 = 2.
    EXPECT_EQ(Column(dialog.Segments(), 0), (Texts{"80", "60", "40", ""}));
    EXPECT_EQ(Column(dialog.Segments(), 1), (Texts{"4", "4", "2", ""}));
    // Text that is not numeric is refused with one message and the cell keeps its value.
    dialog.OnEndLabelEdit(0, "x85");
    EXPECT_EQ(messages->Count(), 1u);
    EXPECT_EQ(dialog.Segments().GetItemText(0, 0), "80") << "a refused edit keeps the old threshold";
    dialog.OnEndLabelEdit(0, "85.5");
    EXPECT_EQ(Column(dialog.Segments(), 0), (Texts{"85.5", "60", "40", ""}));
    // 85.50 equals the 85.5 of row 0 as a number, so the two rows merge into one and 60 drops out.
    dialog.OnEndLabelEdit(1, "85.50");
    EXPECT_EQ(Column(dialog.Segments(), 0), (Texts{"85.5", "40", ""})) << "equal thresholds merge";
    // Re-adding 60 gives the thresholds 85.5, 60 and 40, so the model gets 3 segments.
    dialog.OnDblclkAllScores(4);
    dialog.accept();
    EXPECT_EQ(model.m_nSegmentCount, 3);
    // 85.5 is stored as 85, yet the target of 1 counts only the 90, the one total at or above
    // 85.5.
    EXPECT_EQ(model.m_segmentThresholds.GetAt(0), 85) << "OK stores whole numbers";
    EXPECT_EQ(model.m_segmentTargets.GetAt(0), 1);
}

// The dialog shown and active, as the user meets it.
void ShowActive(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    // Waits up to 120000 ms for the window to become active, because the clicks and keys that
    // follow need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 120000));
}

// Finds a button by its translated caption; returns nullptr when no child button has it.
QPushButton* ButtonWithText(QWidget& parent, const std::string& key) {
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == platform::ToQString(TranslateText(key)))
            return button;
    return nullptr;
}

TEST_F(SegmentDialogTest, ThresholdTypedAfterOneClickIsKeptByEnterAndByOk) {
    using Texts = std::vector<std::string>;
    // Opens the dialog with the thresholds 80 and 60 and no preset, shown and active, clicks once on a
    // row and types into the threshold edit that the click opens. False when no edit opened.
    auto typeAfterOneClick = [&](CScoreSegmentDlg& dialog, int row, const char* text) {
        // An earlier OK stored its thresholds and the preset shown.
        model.m_nSegmentCount = 0;
        model.m_segmentThresholds.RemoveAll();
        model.m_segmentTargets.RemoveAll();
        ConfigValue(TranslateText("FenShu_Duan_YuShe"), "none", true);
        dialog.OnInitDialog();
        dialog.OnDblclkAllScores(2); // 80
        dialog.OnDblclkAllScores(4); // 60
        ShowActive(dialog);
        CCellListCtrl& segments = dialog.Segments();
        // The click lands in the centre of column 1 of the row.
        QTest::mouseClick(segments.viewport(), Qt::LeftButton, {},
                          segments.visualRect(segments.model()->index(row, 1)).center());
        if (!segments.IsEditing())
            return false;
        QTest::keyClicks(segments.CellEditor(), text);
        return true;
    };

    {
        // One click on the row edits its threshold; Enter ends the edit, not the dialog.
        CScoreSegmentDlg dialog(model);
        ASSERT_TRUE(typeAfterOneClick(dialog, 0, "85"));
        QTest::keyClick(dialog.Segments().CellEditor(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // 85 replaces 80, so the counts become 90,85,85 = 3, then 80,70,70,70,60 = 5, then 2.
        EXPECT_EQ(Column(dialog.Segments(), 0), (Texts{"85", "60", "40", ""}));
        EXPECT_EQ(Column(dialog.Segments(), 1), (Texts{"3", "5", "2", ""}));
    }

    // A threshold still being typed when OK is pressed counts: a click on OK takes the focus from the
    // field, which ends the edit; OK pressed while the field keeps the focus (a shortcut, a button that
    // takes no focus) leaves the edit open, and OK itself must end it.
    const std::pair<const char*, void (*)(QPushButton*)> presses[] = {
        {"click", [](QPushButton* ok) { QTest::mouseClick(ok, Qt::LeftButton); }},
        {"focus kept", [](QPushButton* ok) { ok->click(); }},
    };
    // Each press types 70 over the 60 of row 1, giving targets of 4 at or above 80, 70,70,70 = 3,
    // then 60,55,40 = 3.
    for (const auto& [how, press] : presses) {
        SCOPED_TRACE(how);
        CScoreSegmentDlg dialog(model);
        ASSERT_TRUE(typeAfterOneClick(dialog, 1, "70"));
        ASSERT_TRUE(dialog.Segments().CellEditor()->hasFocus());
        QPushButton* ok = ButtonWithText(dialog, "QueDing");
        ASSERT_NE(ok, nullptr);
        press(ok);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(model.m_nSegmentCount, 3);
        EXPECT_EQ(model.m_segmentThresholds.GetAt(0), 80);
        EXPECT_EQ(model.m_segmentThresholds.GetAt(1), 70);
        EXPECT_EQ(model.m_segmentTargets.GetAt(0), 4);
        EXPECT_EQ(model.m_segmentTargets.GetAt(1), 3);
        EXPECT_EQ(model.m_segmentTargets.GetAt(2), 3);
    }
    // Neither the Enter case nor the OK cases may show a message.
    EXPECT_EQ(messages->Count(), 0u);
}

TEST_F(SegmentDialogTest, PresetsBuildThresholdsAndOneSegmentSwitchesBalancingOff) {
    CScoreSegmentDlg dialog(model);
    dialog.OnInitDialog();
    // With these ten totals the preset at index 5 gives a threshold for each distinct total.
    dialog.Presets()->setCurrentIndex(5); // every 5 points
    dialog.OnApplyPreset();
    using Texts = std::vector<std::string>;
    EXPECT_EQ(Column(dialog.Segments(), 0), (Texts{"90", "85", "80", "70", "60", "55", "40", ""}));
    // The preset at index 10 removes every threshold, so OK stores 0 segments and an empty
    // threshold array.
    dialog.Presets()->setCurrentIndex(10); // no segments
    dialog.OnApplyPreset();
    dialog.accept();
    EXPECT_EQ(model.m_nSegmentCount, 0);
    EXPECT_EQ(model.m_segmentThresholds.GetSize(), 0);
}

TEST(IsNumericText, DigitsAndOneDotOnly) {
    // Only digits and dots are accepted, with at most one dot, and a lone "." counts as numeric;
    // empty text, spaces and a minus sign are refused.
    const std::pair<const char*, bool> cases[] = {{"85", true},    {"85.5", true}, {".", true},
                                                  {"", false},     {" 85", false}, {"-5", false},
                                                  {"1.2.3", false}};
    for (const auto& [text, numeric] : cases)
        EXPECT_EQ(IsNumericText(text), numeric) << text;
}

TEST_F(PlacementUiTest, ClassSizesMoveStudentsAndRefuseEmptyClasses) {
    CClassSizeDlg dialog;
    dialog.m_nFirst = 1;
    dialog.m_nLast = 4;
    dialog.m_nStudents = 95;
    dialog.OnInitDialog();
    auto sizes = [&] {
        std::string text;
        for (int r = 0; r < dialog.List().GetItemCount(); ++r)
            text += dialog.List().GetItemText(r, 1) + ",";
        return text;
    };
    // 95 students over 4 classes give 23 each, with the 3 left over going to the first classes:
    // 24,24,24,23.
    EXPECT_EQ(sizes(), "24,24,24,23,");
    // A transfer reads from,to,amount, here 5 students from class 1 to class 3.
    dialog.ApplyTransfer("1,3,5");
    EXPECT_EQ(sizes(), "19,24,29,23,");
    dialog.ApplyTransfer("2,3");
    EXPECT_EQ(sizes(), "19,24,29,23,") << "a transfer without three parts changes nothing";
    dialog.ApplyTransfer("2,1,30");
    // OK refuses a size below zero with a message and stores no ClassSizeList.
    dialog.accept();
    EXPECT_EQ(messages->Count(), 1u) << "class 2 would be left with -6";
    EXPECT_TRUE(RuntimeValue("ClassSizeList", "", false).empty());
    // Reset brings back the even split, which OK then stores as text with a trailing comma.
    dialog.OnReset();
    dialog.accept();
    EXPECT_EQ(RuntimeValue("ClassSizeList", "", false), "24,24,24,23,");
}

TEST_F(PlacementUiTest, TransferDialogRefusesTheSameClassAndNoStudents) {
    CClassTransferDlg dialog;
    dialog.m_nFirst = 1;
    dialog.m_nLast = 3;
    dialog.OnInitDialog();
    // Index 0 is class 1, the same as the from class, so OK leaves no result.
    dialog.ToCombo()->setCurrentIndex(0);
    dialog.accept();
    EXPECT_TRUE(dialog.m_strResult.empty());
    dialog.ToCombo()->setCurrentIndex(2);
    dialog.AmountEdit()->setText("0");
    dialog.accept();
    EXPECT_TRUE(dialog.m_strResult.empty());
    dialog.AmountEdit()->setText("4");
    dialog.accept();
    EXPECT_EQ(dialog.m_strResult, "1,3,4");
    // One message is counted for the same class and one for the amount of 0.
    EXPECT_EQ(messages->Count(), 2u);
}

TEST_F(PlacementUiTest, ClickIntoTheAmountSelectsItSoTypingReplacesIt) {
    CClassTransferDlg dialog;
    dialog.m_nFirst = 1;
    dialog.m_nLast = 3;
    dialog.OnInitDialog();
    ShowActive(dialog);
    QLineEdit* amount = dialog.AmountEdit();
    dialog.FromCombo()->setFocus();
    ASSERT_FALSE(amount->hasFocus());
    // A click behind the "1" would put the cursor after it.
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
    ASSERT_TRUE(amount->hasFocus());
    QTest::keyClicks(amount, "5");
    EXPECT_EQ(amount->text(), "5");
    // Once focused, clicks place the cursor as usual.
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
    QTest::keyClicks(amount, "0");
    EXPECT_EQ(amount->text(), "50");
    // The result is built from,to,amount.
    QTest::mouseClick(ButtonWithText(dialog, "QueDing"), Qt::LeftButton);
    EXPECT_EQ(dialog.m_strResult, "1,3,50");
}

TEST_F(PlacementUiTest, FuzzyPinyinSwitchesAreStoredOnlyOnOk) {
    const auto& rules = FuzzyPinyinRules();
    {
        CFuzzyPinyinDlg dialog;
        // Clear then Cancel must store nothing, checked on the first rule's stored value.
        dialog.OnClearAll();
        dialog.reject();
    }
    EXPECT_EQ(ConfigValue(FuzzyPinyinRuleKey(rules[0]), "", false), rules[0].defaultValue);
    {
        CFuzzyPinyinDlg dialog;
        dialog.OnClearAll();
        dialog.accept();
    }
    for (const FuzzyPinyinRule& rule : rules)
        EXPECT_EQ(ConfigValue(FuzzyPinyinRuleKey(rule), "", false), "N");
    CFuzzyPinyinDlg dialog;
    dialog.OnRestoreDefaults();
    for (std::size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(dialog.RuleBox(static_cast<int>(i))->isChecked(),
                  std::string(rules[i].defaultValue) == "Y");
}

} // namespace
