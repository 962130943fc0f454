#include "shell/cell_list_ctrl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Column(const CCellListCtrl& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, column));
    return texts;
}

// A list "Value, Tag" filled with the given values; each row's tag names its original position.
void Fill(CCellListCtrl& list, const std::vector<std::string>& values) {
    list.SetColumnSpec("Value,80;Tag,40");
    for (std::size_t i = 0; i < values.size(); ++i) {
        list.InsertRow(static_cast<int>(i), values[i]);
        list.SetCellText(static_cast<int>(i), 1, "r" + std::to_string(i));
    }
}

TEST(CellListCtrl, ColumnSpec) {
    CCellListCtrl list;
    EXPECT_TRUE(list.SetColumnSpec("Name,60;Total,50,2;;Sex"));
    ASSERT_EQ(list.GetColumnCount(), 3);
    const struct {
        const char* title;
        int width;
        int format;
    } expected[] = {{"Name", 60, LVCFMT_LEFT}, {"Total", 50, LVCFMT_RIGHT}, {"Sex", 100, LVCFMT_LEFT}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(list.GetColumnHeading(c), expected[c].title);
        EXPECT_EQ(list.GetColumnWidth(c), expected[c].width);
        EXPECT_EQ(list.GetColumnFormat(c), expected[c].format);
    }
    EXPECT_TRUE(list.SetColumnSpec("Name,,2;Mid,30,1"));
    EXPECT_EQ(list.GetColumnWidth(0), 2); // empty fields are dropped
    EXPECT_EQ(list.GetColumnFormat(0), LVCFMT_LEFT);
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_CENTER);

    list.InsertRow(0, "x");
    EXPECT_FALSE(list.SetColumnSpec(""));
    EXPECT_EQ(list.GetColumnCount(), 0);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(CellListCtrl, SortByColumnUsesTypedOrder) {
    CCellListCtrl list;
    Fill(list, {"10", "9", "B", "1.5"});
    list.SortByColumn(0, true);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1.5", "9", "B", "10"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"r3", "r1", "r2", "r0"})); // rows move whole
    list.SortByColumn(0, false);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"10", "B", "9", "1.5"}));
}

TEST(CellListCtrl, SeparatorRowsSortBlocksApart) {
    CCellListCtrl list;
    Fill(list, {"3", "1", "--", "9", "2", "--", "5"});
    list.SetSeparator("--");
    list.SortByColumn(0, true);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "3", "--", "2", "9", "--", "5"}));
    list.SetSeparator("");
    list.SortByColumn(0, true);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"--", "--", "1", "2", "3", "5", "9"}));
}

TEST(CellListCtrl, HeaderClicksFlipDirectionUntilATextChanges) {
    CCellListCtrl list;
    Fill(list, {"2", "3", "1"});
    list.show();
    auto click = [&] {
        const QHeaderView* header = list.horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    };
    click();
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "2", "3"}));
    click();
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(list.IsSortAscending());
    list.SetCellText(0, 1, "changed");
    click(); // the sort state is forgotten: ascending again
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "2", "3"}));

    ASSERT_TRUE(list.SetSortable(false));
    EXPECT_EQ(list.GetSortColumn(), -1);
    list.SortByColumn(0, false); // not sortable: nothing happens
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(CellListCtrl, ColoursOfCellsRowsColumnsAndAll) {
    CCellListCtrl list;
    list.SetColumnSpec("a;b;c");
    for (int r = 0; r < 6; ++r)
        list.InsertRow(r, "x");
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    const COLORREF window = SystemWindowColor();

    list.SetCellBkColor(-1, 2, red, true);   // a column in every row
    list.SetCellBkColor(5, -1, blue, false); // a whole row
    list.SetCellBkColor(1, 1, green, false); // one cell
    EXPECT_EQ(list.GetCellBkColor(0, 2), red);
    EXPECT_EQ(list.GetCellBkColor(4, 2), red);
    EXPECT_EQ(list.GetCellBkColor(5, 2), blue);
    EXPECT_EQ(list.GetCellBkColor(5, 0), blue);
    EXPECT_EQ(list.GetCellBkColor(1, 1), green);
    EXPECT_EQ(list.GetCellBkColor(0, 0), window);
    EXPECT_EQ(list.item(1, 1)->background().color(), ToQColor(green)); // what the view paints

    list.SetCellTextColor(99, 99, blue, false); // both outside: every cell
    EXPECT_EQ(list.GetCellTextColor(3, 0), blue);
    list.SetCellTextColor(3, 0, CCellListCtrl::kDefaultColor, false);
    EXPECT_EQ(list.GetCellTextColor(3, 0), SystemWindowTextColor());

    // A column inserted at 1 moves the colours of the old column 1 to index 2.
    list.InsertColumn(1, "new");
    EXPECT_EQ(list.GetCellBkColor(1, 2), green);
    EXPECT_EQ(list.GetCellBkColor(1, 1), window);
    list.DeleteColumn(0);
    EXPECT_EQ(list.GetCellBkColor(1, 1), green);

    // Colours travel with their rows when sorting.
    list.SetCellText(1, 0, "0"); // every other cell of column 0 is empty
    list.SortByColumn(0, false);
    EXPECT_EQ(list.GetCellBkColor(0, 1), green);
}

TEST(CellListCtrl, RowStatesCountFindAndDelete) {
    CCellListCtrl list;
    Fill(list, {"a", "b", "c", "d"});
    EXPECT_EQ(list.CountRows(CCellListCtrl::kRowAll), 4);
    list.SetRowState(1, CCellListCtrl::kRowSelected);
    list.SetRowState(3, CCellListCtrl::kRowSelected | CCellListCtrl::kRowFocused);
    EXPECT_EQ(list.GetRowState(3),
              CCellListCtrl::kRowSelected | CCellListCtrl::kRowUnchecked | CCellListCtrl::kRowFocused);
    EXPECT_EQ(list.GetRowState(0),
              CCellListCtrl::kRowUnselected | CCellListCtrl::kRowUnchecked | CCellListCtrl::kRowUnfocused);
    EXPECT_EQ(list.CountRows(CCellListCtrl::kRowSelected), 2);
    EXPECT_EQ(list.FindNextRow(CCellListCtrl::kRowSelected, -1), 1);
    EXPECT_EQ(list.FindNextRow(CCellListCtrl::kRowSelected, 1), 3);
    EXPECT_EQ(list.FindNextRow(CCellListCtrl::kRowSelected | CCellListCtrl::kRowFocused, -1), 3);
    EXPECT_EQ(list.FindNextRow(CCellListCtrl::kRowSelected, 3), -1);
    EXPECT_EQ(list.FindNextRow(0, -1), -1);

    EXPECT_EQ(list.DeleteRows(CCellListCtrl::kRowSelected), 2);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.SetRowsState(CCellListCtrl::kRowAll, CCellListCtrl::kRowChecked), 2);
    EXPECT_EQ(list.CountRows(CCellListCtrl::kRowChecked), 2);
    EXPECT_EQ(list.SetRowsState(0, CCellListCtrl::kRowChecked), 0);
    EXPECT_EQ(list.DeleteRows(CCellListCtrl::kRowAll), 2);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(CellListCtrl, SelectionAndFocusMoveWithSortedRows) {
    CCellListCtrl list;
    Fill(list, {"3", "1", "2"});
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SortByColumn(0, true);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
}

TEST(CellListCtrl, SpaceBarDoesNotChangeTheSelection) {
    CCellListCtrl list;
    Fill(list, {"a", "b"});
    list.show();
    list.setFocus();
    list.SetRowState(1, CCellListCtrl::kRowFocused);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.CountRows(CCellListCtrl::kRowSelected), 0);
}

TEST(CellListCtrl, InPlaceEditing) {
    CCellListCtrl list;
    Fill(list, {"a", "b", "c"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, 120000));
    EXPECT_FALSE(list.BeginCellEdit(0, 0)); // off unless switched on
    list.SetEditable(true);
    std::vector<std::pair<int, int>> edited;
    QObject::connect(&list, &CCellListCtrl::cellEdited, [&](int r, int c) { edited.emplace_back(r, c); });

    ASSERT_TRUE(list.BeginCellEdit(1, 0));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    QTest::keyClicks(list.CellEditor(), "x");
    QTest::keyClick(list.CellEditor(), Qt::Key_Tab); // writes and moves to the next column
    EXPECT_EQ(list.GetItemText(1, 0), "x");
    ASSERT_TRUE(list.IsEditing());
    QTest::keyClicks(list.CellEditor(), "gone");
    QTest::keyClick(list.CellEditor(), Qt::Key_Escape); // discards
    EXPECT_EQ(list.GetItemText(1, 1), "r1");
    EXPECT_FALSE(list.IsEditing());

    list.BeginCellEdit(0, 1);
    QTest::keyClicks(list.CellEditor(), "y");
    QTest::keyClick(list.CellEditor(), Qt::Key_Down); // writes and edits the row below
    EXPECT_EQ(list.GetItemText(0, 1), "y");
    QTest::keyClick(list.CellEditor(), Qt::Key_Return); // unchanged text: nothing written
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));

    // A first click selects a row, a second one edits the clicked cell.
    list.clearSelection();
    const QPoint cell = list.visualRect(list.model()->index(2, 1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(list.IsEditing());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(list.IsEditing());
    list.SetCellText(0, 0, "z"); // closes the edit first
    EXPECT_FALSE(list.IsEditing());
}

TEST(CellListCtrl, SingleCheckMode) {
    CCellListCtrl list;
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    Fill(list, {"a", "b", "c"});
    list.SetCheckMode(2);
    list.SetRowState(2, CCellListCtrl::kRowChecked);
    list.SetRowState(0, CCellListCtrl::kRowChecked); // later rows lose their check
    EXPECT_EQ(list.CountRows(CCellListCtrl::kRowChecked), 1);
    EXPECT_EQ(list.item(0, 0)->checkState(), Qt::Checked);
    list.SetCheckMode(1);
    list.SetRowsState(CCellListCtrl::kRowAll, CCellListCtrl::kRowChecked);
    EXPECT_EQ(list.CountRows(CCellListCtrl::kRowChecked), 3);
    list.SetCheckMode(2);
    list.SetRowsState(CCellListCtrl::kRowAll, CCellListCtrl::kRowChecked);
    EXPECT_EQ(list.FindNextRow(CCellListCtrl::kRowChecked, -1), 0);
    EXPECT_EQ(list.CountRows(CCellListCtrl::kRowChecked), 1);
}

TEST(CellListCtrl, ImagesFromTheBitmapResource) {
    CCellListCtrl list;
    EXPECT_TRUE(list.SetImageList(130, 0xFF00FF));
    EXPECT_FALSE(list.SetImageList(999, 0xFF00FF));
    list.SetImageList(130, 0xFF00FF);
    Fill(list, {"a"});
    EXPECT_EQ(list.GetCellImage(0, 1), -1);
    EXPECT_TRUE(list.SetCellImage(0, 1, 2));
    EXPECT_EQ(list.GetCellImage(0, 1), 2);
    EXPECT_FALSE(list.item(0, 1)->icon().isNull());
    EXPECT_FALSE(list.SetCellImage(5, 0, 1));
}

} // namespace
