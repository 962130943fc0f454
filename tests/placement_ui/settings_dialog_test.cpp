// The placement settings dialog: the class-range checks of OK, the class-size list it stores, the role
// list built from the loaded list and the roles it hands back.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/hide_class_columns.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "placement_ui/class_size_dialog.h"
#include "placement_ui/settings_dialog.h"
#include "placement_ui_test_env.h"
#include "shell/cell_list_ctrl.h"
#include "shell/list_images.h"

using namespace placement_ui_test;

namespace {

// students is the count loaded into the model, code is ValidateAndSave's expected result, messages
// the expected message count, and sizes the stored class-size list.
struct RangeCase {
    int students;
    const char* first;
    const char* last;
    int code;
    std::size_t messages;
    const char* sizes; // class-size list after a passing check
};

class SettingsValidationTest : public PlacementUiTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsValidationTest, ChecksTheRangeAndStoresTheEvenSplit) {
    const RangeCase& c = GetParam();
    thePlacementModel.m_nStudentCount = c.students;
    thePlacementModel.m_nRowsRead = c.students;
    CPlacementSettingsDlg dialog;
    dialog.OnInitDialog();
    dialog.FirstClassCombo()->setCurrentText(c.first);
    dialog.LastClassCombo()->setCurrentText(c.last);
    // Messages are counted after OnOkButton alone. On failure, ValidateAndSave is called again
    // only to read its code.
    dialog.OnOkButton();
    EXPECT_EQ(dialog.m_bAccepted, c.code == 0 ? 1 : 0);
    EXPECT_EQ(messages->Count(), c.messages);
    if (c.code == 0) {
        EXPECT_EQ(RuntimeValue(textstore::kClassSizeListName, "", false), c.sizes);
        EXPECT_LE(thePlacementModel.m_nFirstClass, thePlacementModel.m_nLastClass);
    } else {
        EXPECT_EQ(dialog.ValidateAndSave(), c.code);
        // A failed check stores no class-size list.
        EXPECT_TRUE(RuntimeValue(textstore::kClassSizeListName, "", false).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SettingsValidationTest,
    ::testing::Values(RangeCase{100, "1", "1", -3, 1, ""},         // one class is no range
                      RangeCase{100, "3", "2", -3, 1, ""},         // reversed
                      RangeCase{5, "1", "6", -4, 2, ""},           // riddle, then the advice
                      RangeCase{5, "1", "5", 0, 0, "1,1,1,1,1,"},  // as many students as classes
                      RangeCase{100, "1", "3", 0, 0, "34,33,33,"}, // the first classes get one more
                      RangeCase{95, "1", "4", 0, 0, "24,24,24,23,"}));

TEST_F(PlacementUiTest, SameNameComboWithoutSelectionStoresPinyinMode) {
    thePlacementModel.m_nStudentCount = 60;
    CPlacementSettingsDlg dialog;
    dialog.OnInitDialog();
    dialog.LastClassCombo()->setCurrentText("3");
    // Index -1 leaves the combo without a selection; saving then stores mode "2".
    dialog.SameNameCombo()->setCurrentIndex(-1);
    ASSERT_EQ(dialog.ValidateAndSave(), 0);
    EXPECT_EQ(ConfigValue(TranslateText(textstore::kSameNameModeKey), "", false), "2");
}

TEST_F(PlacementUiTest, RoleListFollowsTheColumnsAndHandsBackTheRoles) {
    LoadList("students.csv"); // 姓名,性别,语文,数学,英语,总分,生源
    CPlacementSettingsDlg dialog;
    LoadedColumns(dialog.m_headerNames, dialog.m_nonNumericRows);
    dialog.OnInitDialog();
    CCellListCtrl& roles = dialog.RoleList();
    // One role row per column of students.csv. Column 5 holds each row's role marker, and column 7
    // the first non-numeric row.
    ASSERT_EQ(roles.GetItemCount(), 7);
    const auto marker = [&](int row) { return roles.GetItemText(row, 5); };
    EXPECT_EQ(marker(0), marker(1)) << "name and sex are fixed rows";
    EXPECT_EQ(marker(2), "1") << "the main subjects start as balanced scores";
    EXPECT_EQ(marker(5), marker(0)) << "an all-numeric total is a fixed row";
    EXPECT_EQ(roles.GetItemText(6, 7), "1") << "the first non-numeric cell of the text column is in row 1";

    // A fixed row ignores clicks; the text column can only become a category; the total-only choice is
    // refused while the list has a total.
    dialog.OnRoleListClick(0, 1);
    EXPECT_EQ(marker(0), marker(1));
    dialog.OnRoleListClick(6, 1);
    EXPECT_NE(marker(6), "1");
    dialog.OnRoleListClick(6, 8);
    EXPECT_EQ(marker(6), "9");
    dialog.OnRoleListClick(3, 2);
    EXPECT_EQ(marker(3), "1");
    // The refused total-only click on row 3 shows exactly one message and leaves the row at "1".
    EXPECT_EQ(messages->Count(), 1u);
    dialog.OnRoleListClick(4, 4);
    EXPECT_EQ(marker(4), "4");

    dialog.LastClassCombo()->setCurrentText("3");
    dialog.OnOkButton();
    ASSERT_EQ(dialog.m_bAccepted, 1);
    std::vector<std::pair<int, int>> chosen;
    for (int i = 0; i < dialog.m_chosenColumns.GetSize(); ++i)
        chosen.emplace_back(dialog.m_chosenColumns.GetAt(i), dialog.m_chosenRoles.GetAt(i));
    // Pairs of column and role. Column 4 is missing even though its marker became "4", while name,
    // sex, total and the category column are handed back with codes 4, 5, 7 and 9.
    const std::vector<std::pair<int, int>> expected = {{0, 4}, {1, 5}, {2, 1}, {3, 1}, {5, 7}, {6, 9}};
    EXPECT_EQ(chosen, expected);

    // The choices are remembered under the headers for the next list.
    CPlacementSettingsDlg again;
    again.m_headerNames = dialog.m_headerNames;
    again.m_nonNumericRows = dialog.m_nonNumericRows;
    again.OnInitDialog();
    EXPECT_EQ(again.RoleList().GetItemText(4, 5), "4");
    EXPECT_EQ(again.RoleList().GetItemText(6, 5), "9");
}

TEST_F(PlacementUiTest, FuzzySoundButtonIsOffOnlyWhileSameNamesAreNotConsidered) {
    thePlacementModel.m_nStudentCount = 60;
    ConfigValue(TranslateText(textstore::kSameNameModeKey), "0", true);
    CPlacementSettingsDlg dialog;
    dialog.OnInitDialog();
    dialog.show();
    dialog.activateWindow();
    // The dialog must be active and the combo focused for the simulated key presses to reach the
    // combo and fire its change signals.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 120000));
    QComboBox* sameName = dialog.SameNameCombo();
    sameName->setFocus();
    ASSERT_EQ(sameName->currentIndex(), 0);
    EXPECT_FALSE(dialog.FuzzyButton()->isEnabled());
    // Characters only, pinyin, fuzzy pinyin, Cantonese.
    for (int mode = 1; mode <= 4; ++mode) {
        QTest::keyClick(sameName, Qt::Key_Down);
        ASSERT_EQ(sameName->currentIndex(), mode);
        EXPECT_TRUE(dialog.FuzzyButton()->isEnabled()) << mode;
    }
    // Four Up presses go from index 4 back to 0, the mode that disables the button.
    for (int mode = 3; mode >= 0; --mode)
        QTest::keyClick(sameName, Qt::Key_Up);
    EXPECT_FALSE(dialog.FuzzyButton()->isEnabled());
}

// A list with a total-score column, a locked-class column and three text columns.
class RoleListTest : public PlacementUiTest {
protected:
    void SetUp() override {
        PlacementUiTest::SetUp();
        // Columns 0, 1, 3 and 4 hold the name, sex, total and locked-class roles.
        thePlacementModel.m_nStudentCount = 60;
        thePlacementModel.m_nNameColumn = 0;
        thePlacementModel.m_nSexColumn = 1;
        thePlacementModel.m_nTotalColumn = 3;
        thePlacementModel.m_nClassColumn = 4;
    }
    // lockedNonNumeric: the first row of the locked-class column that holds a text, 0 for none.
    void Open(CPlacementSettingsDlg& dialog, int lockedNonNumeric = 0) {
        // The second value is the first row holding text in that column, 0 for an all-numeric
        // column; the locked-class column takes lockedNonNumeric.
        const std::pair<const char*, int> columns[] = {{"XingMing", 1},
                                                       {"XingBie", 1},
                                                       {"YuWen", 0},
                                                       {"ZongFen", 0},
                                                       {"Suo_Ding_BanJi", lockedNonNumeric},
                                                       {"ShengYuan", 2},
                                                       {"BiYe_XueXiao", 3},
                                                       {"Other", 4}};
        for (const auto& [key, nonNumeric] : columns) {
            dialog.m_headerNames.Add(TranslateText(key));
            dialog.m_nonNumericRows.Add(nonNumeric);
        }
        dialog.OnInitDialog();
    }
    static std::string Marker(CPlacementSettingsDlg& dialog, int row) {
        return dialog.RoleList().GetItemText(row, 5);
    }
};

TEST_F(RoleListTest, TextColumnsOfTheTwoCategoryHeadersStartAsCategories) {
    // The configuration key joins the translated "FenLei_Lie_" and the header. Here it gives
    // BiYe_XueXiao the value "4", while ShengYuan keeps the default.
    ConfigValue(TranslateText("FenLei_Lie_") + TranslateText("BiYe_XueXiao"), "4", true);
    CPlacementSettingsDlg dialog;
    Open(dialog);
    EXPECT_EQ(Marker(dialog, 5), "9") << "the category setting's default";
    EXPECT_NE(Marker(dialog, 6), "9") << "the category setting says not involved";
    EXPECT_NE(Marker(dialog, 7), "9") << "other text columns start as not involved";
    EXPECT_EQ(Marker(dialog, 7), Marker(dialog, 6));
}

TEST_F(RoleListTest, TheMainListSettingHidesTheLockedClassRow) {
    // A class-number range of 3 to 7 is present, so the range note has something to show unless it
    // is hidden.
    thePlacementModel.m_nMinClassNumber = 3;
    thePlacementModel.m_nMaxClassNumber = 7;
    for (const char* answer : {"N", "Y"}) {
        ConfigValue(TranslateText(textstore::kHideClassColumnsKey), answer, true);
        CPlacementSettingsDlg dialog;
        Open(dialog);
        const bool hidden = std::string(answer) == "Y";
        EXPECT_EQ(dialog.RoleList().GetItemText(4, 0).empty(), hidden) << answer;
        EXPECT_EQ(dialog.RangeNote()->isHidden(), hidden) << answer;
    }
}

// The first-class and last-class drop-downs keep the width they need, with the class-range note shown,
// hidden by the main list's setting, or empty (no class numbers in the list).
TEST_F(RoleListTest, ClassRangeDropDownsKeepTheirWidthWithoutTheNote) {
    const struct {
        const char* hide;
        int maxClassNumber;
    } cases[] = {{"N", 7}, {"Y", 7}, {"N", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hide) + " " + std::to_string(c.maxClassNumber));
        // A maximum of 0 stands for a list with no class numbers, so the minimum is set to 0 as
        // well.
        thePlacementModel.m_nMinClassNumber = c.maxClassNumber > 0 ? 3 : 0;
        thePlacementModel.m_nMaxClassNumber = c.maxClassNumber;
        ConfigValue(TranslateText(textstore::kHideClassColumnsKey), c.hide, true);
        CPlacementSettingsDlg dialog;
        Open(dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 120000));
        for (const QComboBox* combo : {dialog.FirstClassCombo(), dialog.LastClassCombo()})
            EXPECT_EQ(combo->width(), combo->sizeHint().width());
        dialog.hide();
    }
}

// A locked-class column with a text: grey with the reason and the two choices it has; hidden from the
// main list, it is blanked first and still gets the look that tells why, keeping its unusable marker, so
// that its category cell still takes a click.
TEST_F(RoleListTest, ALockedClassColumnWithATextShowsWhyAndKeepsItsMarkerWhenHidden) {
    for (const char* hide : {"N", "Y"}) {
        ConfigValue(TranslateText(textstore::kHideClassColumnsKey), hide, true);
        CPlacementSettingsDlg dialog;
        // The locked-class column's first text is in row 5, which cell column 7 shows as "5" while
        // the reason text names row 6.
        Open(dialog, 5);
        const CCellListCtrl& roles = dialog.RoleList();
        const bool hidden = std::string(hide) == "Y";
        const int row = 4;
        EXPECT_EQ(roles.GetItemText(row, 0).empty(), hidden) << hide;
        EXPECT_EQ(Marker(dialog, row), textstore::kUnusableRowMarker) << hide;
        EXPECT_EQ(roles.GetCellImage(row, 0), kImageGreySquare) << hide;
        for (int column : {1, 2, 3})
            EXPECT_EQ(roles.GetCellImage(row, column), kImageRadioOffGrey) << hide << column;
        EXPECT_EQ(roles.GetCellImage(row, 4), kImageRadioOn) << hide;
        EXPECT_EQ(roles.GetCellImage(row, 8), kImageRadioOff) << hide;
        EXPECT_EQ(roles.GetItemText(row, 7), "5") << hide;
        EXPECT_NE(roles.GetItemText(row, 4).find("6"), std::string::npos)
            << hide << ": the reason names row 6";
        EXPECT_EQ(roles.GetCellTextColor(row, 4), 0u) << hide;
        EXPECT_EQ(roles.GetCellBkColor(row, 4), 0xFFFFFFu) << hide;
        EXPECT_EQ(roles.GetCellBkColor(row, 8), 0xFFFFFFu) << hide;
        // Cells 1 to 3 are grey only while the row is shown; once hidden, they keep the white
        // background.
        EXPECT_EQ(roles.GetCellBkColor(row, 1), hidden ? 0xFFFFFFu : 0xC4C4C4u) << hide;
        dialog.OnRoleListClick(row, 8);
        EXPECT_EQ(Marker(dialog, row), "9") << hide << ": the category cell takes the click";
    }
}

TEST_F(RoleListTest, NoCellTextIsCutShort) {
    CPlacementSettingsDlg dialog;
    Open(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 120000));
    CCellListCtrl& roles = dialog.RoleList();
    ASSERT_FALSE(roles.GetItemText(2, 2).empty()) << "the greyed total-only cell holds its text";
    auto* view = static_cast<QAbstractItemView*>(&roles);
    for (int column = 0; column < roles.GetColumnCount(); ++column) {
        // Zero-width columns are hidden and are skipped.
        if (roles.GetColumnWidth(column) > 0) {
            EXPECT_GE(roles.GetColumnWidth(column), view->sizeHintForColumn(column)) << column;
        }
    }
}

TEST_F(PlacementUiTest, ColumnKeysLoseWhiteSpaceLineBreaksAndIniCharacters) {
    // Leading and trailing blanks are trimmed, inner blanks, CR, LF, = and ; each become "_", and
    // brackets become parentheses. For example, "\r\n" gives the two underscores in "a_b__c". An
    // all-blank header gives an empty key.
    EXPECT_EQ(CPlacementSettingsDlg::MakeColumnKey("  a b\r\nc[d]=e;f "), "a_b__c(d)_e_f");
    EXPECT_EQ(CPlacementSettingsDlg::MakeColumnKey("   "), "");
}

} // namespace

namespace {

TEST_F(PlacementUiTest, TickedClassSizesRunTheirDialogAndTheSettingsStillClose) {
    thePlacementModel.m_nStudentCount = 95;
    CPlacementSettingsDlg dialog;
    bool sizesShown = false;
    WhenModal<CPlacementSettingsDlg>([&](CPlacementSettingsDlg* settings) {
        settings->LastClassCombo()->setCurrentText("4");
        settings->ClassSizesBox()->setChecked(true);
        // The inner handler is installed before OnOkButton because that call opens the class-size
        // dialog modally and does not return until it closes.
        WhenModal<CClassSizeDlg>([&](CClassSizeDlg* sizes) {
            sizesShown = true;
            // The even split of 95 into 4 classes, 24,24,24,23, becomes 22,24,24,25: two fewer
            // students in class 1 and two more in class 4.
            sizes->ApplyTransfer("1,4,2");
            sizes->accept();
        });
        settings->OnOkButton();
    });
    // The settings dialog still closes as accepted after its nested class-size dialog.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(sizesShown);
    EXPECT_EQ(dialog.m_bAccepted, 1);
    EXPECT_EQ(RuntimeValue(textstore::kClassSizeListName, "", false), "22,24,24,25,");
}

TEST_F(PlacementUiTest, CancelledClassSizesLeaveTheEvenSplit) {
    thePlacementModel.m_nStudentCount = 95;
    CPlacementSettingsDlg dialog;
    WhenModal<CPlacementSettingsDlg>([&](CPlacementSettingsDlg* settings) {
        settings->LastClassCombo()->setCurrentText("4");
        settings->ClassSizesBox()->setChecked(true);
        WhenModal<CClassSizeDlg>([](CClassSizeDlg* sizes) { sizes->reject(); });
        settings->OnOkButton();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Rejecting the class-size dialog keeps the even split and still lets the settings close.
    EXPECT_EQ(RuntimeValue(textstore::kClassSizeListName, "", false), "24,24,24,23,");
}

} // namespace
