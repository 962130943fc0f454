/*
 * Checks the property list box in two parts. The first covers its helpers, which split a "|"-ended
 * option list and read and write "RGB(r,g,b)" colour values. The second uses a shown four-row box
 * to check how a click on a row's value opens an editor chosen by the row's third field, and how
 * each editor writes back into the row it edits. It also checks where the name/value divider
 * starts and how a drag near it moves it. The fixture owns the rows and hands the box pointers to
 * them.
 */
#include "shell/name_value_list_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PropertyOptions, SplitAndColours) {
    using V = std::vector<std::string>;
    // Each option is ended by a "|", so an empty option between two bars is kept.
    EXPECT_EQ(SplitPropertyOptions("a|b|c|"), (V{"a", "b", "c"}));
    // Text after the last "|" is dropped, as "c" is here.
    EXPECT_EQ(SplitPropertyOptions("a|b|c"), (V{"a", "b"}));
    EXPECT_EQ(SplitPropertyOptions("a||b|"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitPropertyOptions(""), V{});
    EXPECT_EQ(ParseRgbValue("RGB(255,0,128)"), RGB(255, 0, 128));
    // 256 keeps only its low 8 bits: 256 & 0xFF is 0.
    EXPECT_EQ(ParseRgbValue("RGB(256,1,2)"), RGB(0, 1, 2)); // low 8 bits
    // Text that is not in the RGB(r,g,b) form reads as 0.
    EXPECT_EQ(ParseRgbValue("red"), 0u);
    EXPECT_EQ(FormatRgbValue(RGB(0, 0, 255)), "RGB(0,0,255)");
}

// A list box whose colour dialog answers with pure blue and remembers where it started.
class TestListBox : public CNameValueListBox {
public:
    // No RGB() result has a nonzero top byte, so this start value shows whether ChooseColor ran.
    COLORREF started = 0xFFFFFFFF;
    bool ChooseColor(COLORREF initial, COLORREF& chosen) override {
        started = initial;
        chosen = RGB(0, 0, 255);
        return true;
    }
};

class NameValueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // By the tests below, the third field 0 gives a drop-down list, 1 a line edit and 2 a
        // colour button.
        rows[0] = {"Mode", "b", 0, "a|b|c|"};
        rows[1] = {"Weight", "zz", 0, "x|y|"};
        rows[2] = {"Note", "hello", 1, ""};
        rows[3] = {"Colour", "RGB(255,0,128)", 2, ""};
        for (auto& r : rows)
            box.AddPropertyRow(&r);
        box.resize(200, 120);
        box.show();
        // The tests read row rectangles and click on them, which needs a laid-out, exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, 120000));
    }
    QPoint RowCentre(int row, int x) const {
        return QPoint(x, box.visualItemRect(box.item(row)).center().y());
    }
    // With a 200-pixel box the divider sits near 100, so x = 150 falls in the value area.
    void ClickValue(int row) { QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, RowCentre(row, 150)); }

    // Declared before box, so box is destroyed first while the rows it points to still exist.
    PropertyRow rows[4];
    TestListBox box;
};

TEST_F(NameValueFixture, DividerStartsAtHalfTheWidth) {
    EXPECT_EQ(box.GetDivider(), box.viewport()->width() / 2);
    EXPECT_EQ(box.GetCurRow(), 1);
}

TEST_F(NameValueFixture, DropDownListShowsTheChoicesAndKeepsTheValueUntilPicked) {
    ClickValue(0);
    QComboBox* combo = box.ComboEditor();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());
    // The three choices come from "a|b|c|".
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "b");

    ClickValue(1); // "zz" is no choice: the first choice shows, the value stays
    EXPECT_EQ(combo->currentText(), "x");
    EXPECT_EQ(rows[1].m_strValue, "zz");
    combo->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's pick would.
    emit combo->activated(1); // the user picks "y"
    EXPECT_EQ(rows[1].m_strValue, "y");
}

TEST_F(NameValueFixture, ClickOnTheRowWhoseEditorClosedOpensItAgain) {
    // The window must be active for setFocus to take the focus away from the editor.
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box, 120000));
    for (int x : {150, 20}) { // value and name area
        ClickValue(0);
        QComboBox* combo = box.ComboEditor();
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isVisible());
        box.setFocus(); // the editor closes when it loses the focus
        ASSERT_FALSE(combo->isVisible());
        // A second click, on the value or on the name, must reopen the closed editor of the same
        // row.
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, RowCentre(0, x));
        EXPECT_TRUE(combo->isVisible()) << x;
        EXPECT_EQ(combo->currentText(), "b");
        EXPECT_EQ(box.GetCurRow(), 0);
    }
}

TEST_F(NameValueFixture, EditBoxWritesEveryKeystroke) {
    ClickValue(2);
    QLineEdit* edit = box.EditEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "hello");
    edit->setFocus();
    // Moves the cursor to the end without selecting, so "!" is appended instead of replacing the
    // text.
    edit->end(false);
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(rows[2].m_strValue, "hello!");
}

TEST_F(NameValueFixture, ColourButtonStartsAtTheValueAndWritesTheChoice) {
    ClickValue(3);
    QPushButton* button = box.ButtonEditor();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "...");
    EXPECT_LE(button->width(), 25);
    button->click();
    // The dialog starts at the row's parsed colour.
    EXPECT_EQ(box.started, RGB(255, 0, 128));
    EXPECT_EQ(rows[3].m_strValue, "RGB(0,0,255)");
    EXPECT_FALSE(button->isVisible());
}

TEST_F(NameValueFixture, DividerDragStartsWithinFivePixels) {
    const int divider = box.GetDivider();
    // Six pixels left of the divider is outside the grab zone.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, RowCentre(0, divider - 6));
    EXPECT_FALSE(box.IsDragging());
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, RowCentre(0, divider - 6));

    // Five pixels is still inside it.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, RowCentre(0, divider - 5));
    EXPECT_TRUE(box.IsDragging());
    QTest::mouseMove(box.viewport(), RowCentre(0, 40));
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, RowCentre(0, 40));
    EXPECT_FALSE(box.IsDragging());
    // The divider follows the release position.
    EXPECT_EQ(box.GetDivider(), 40);
}

} // namespace
