/*
 * Drives a CVirtualReportList through a fixture that fills its one column with texts naming their
 * rows and records each row index the text source is called with. The tests check hit testing,
 * scrolling, key navigation, mouse selection, painting and lazy text lookup. Each test calls Show
 * first, because Show sets the column and the row source, sizes the widget to 400x300 and waits
 * until it is exposed. The pixel checks rely on that fixed size. Row heights and rows per page are
 * read back from the list, so the cases hold for any font.
 */
#include "shell/virtual_report_list.h"

#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

// A list whose texts name their rows and record which rows were asked for.
class ReportListFixture : public ::testing::Test {
protected:
    // The lambda captures this, so asked grows whenever the list calls the row source, including
    // during paints. The 120000 ms wait gives a slow display server time to expose the window
    // before any geometry is read.
    void Show(int count, int width = 300) {
        list.SetColumn(QStringLiteral("Title"), width);
        list.SetRows(count, [this](int row) {
            asked.insert(row);
            return QStringLiteral("r%1").arg(row);
        });
        list.resize(400, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, 120000));
    }
    // sendEvent delivers the key straight to the list and returns after its handler has run, so a
    // check right after Press already sees the new selection, with no focus needed.
    void Press(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&list, &press);
    }
    int Height() const { return list.RowHeight(); }

    CVirtualReportList list;
    // A set, so it is ordered and holds no duplicates: begin and rbegin give the lowest and
    // highest row asked.
    std::set<int> asked;
};

TEST_F(ReportListFixture, ColumnAndRowsAsSet) {
    Show(3, 520);
    EXPECT_EQ(list.ColumnTitle(), QStringLiteral("Title"));
    EXPECT_EQ(list.ColumnWidth(), 520);
    EXPECT_EQ(list.Header()->count(), 1);
    EXPECT_TRUE(list.Header()->isVisible());
    // The row height is the font's line height plus 4 pixels, and it must follow the font, as the
    // font test below checks again.
    EXPECT_EQ(list.RowHeight(), list.fontMetrics().height() + 4);
    EXPECT_EQ(list.RowTextAt(2), QStringLiteral("r2"));
    // Rows past the end and negative rows both give an empty string.
    EXPECT_EQ(list.RowTextAt(3), QString());
    EXPECT_EQ(list.RowTextAt(-1), QString());
    EXPECT_EQ(list.SelectedRow(), -1);
}

TEST_F(ReportListFixture, RowUnderAPointFollowsTheScrolledRows) {
    Show(100);
    const int h = Height();
    // This is the highest top row. With 100 rows and, say, 13 rows per page, it is 87, so row 99
    // sits on the last full line.
    const int last = 100 - list.RowsPerPage();
    const struct {
        int top;
        QPoint point;
        int row;
    } cases[] = {
        {0, {5, 0}, 0},
        {10, {5, 0}, 10},
        {10, {5, 2 * h + h / 2}, 12},
        {10, {5, 3 * h - 1}, 12},
        {10, {299, 0}, 10},
        {10, {300, 0}, -1}, // right of the column
        {10, {5, -1}, -1},
        {last, {5, (list.RowsPerPage() - 1) * h}, 99},
    };
    // Each case scrolls first. Checking that RowRect contains the point ties hit testing and
    // geometry to the same TopRow, so the two cannot drift apart.
    for (const auto& c : cases) {
        list.verticalScrollBar()->setValue(c.top);
        ASSERT_EQ(list.TopRow(), c.top);
        EXPECT_EQ(list.RowAt(c.point), c.row) << c.top << " " << c.point.x() << "," << c.point.y();
        if (c.row >= 0) {
            EXPECT_TRUE(list.RowRect(c.row).contains(c.point));
        }
    }
    EXPECT_EQ(list.verticalScrollBar()->maximum(), last) << "the last row ends the list at the bottom";
}

TEST_F(ReportListFixture, NoRowBelowTheLast) {
    Show(3);
    EXPECT_EQ(list.RowAt(QPoint(5, 3 * Height() - 1)), 2);
    EXPECT_EQ(list.RowAt(QPoint(5, 3 * Height())), -1);
    // With fewer rows than fit the page, the vertical range collapses to 0.
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
}

// A column wider than the view scrolls sideways, its title with it.
TEST_F(ReportListFixture, HorizontalScrollMovesRowsAndTitle) {
    Show(3, 900);
    // The horizontal range is the column width less the viewport width, which is under 400 because
    // of the vertical scroll bar.
    ASSERT_EQ(list.horizontalScrollBar()->maximum(), 900 - list.viewport()->width());
    list.horizontalScrollBar()->setValue(50);
    // Scrolling by 50 moves the rows 50 px left and the header by the same offset. Viewport x 0
    // then lies 50 px into the column, which is still row 0.
    EXPECT_EQ(list.RowRect(0).left(), -50);
    EXPECT_EQ(list.Header()->offset(), 50);
    EXPECT_EQ(list.RowAt(QPoint(0, 0)), 0);
}

TEST_F(ReportListFixture, ScrollRangeFollowsTheFont) {
    Show(100);
    QFont larger = list.font();
    larger.setPointSize(larger.pointSize() * 2);
    list.setFont(larger);
    EXPECT_EQ(list.RowHeight(), QFontMetrics(larger).height() + 4);
    // Only full rows count: the viewport height is divided by the row height in integer division.
    EXPECT_EQ(list.RowsPerPage(), list.viewport()->height() / list.RowHeight());
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 100 - list.RowsPerPage());
}

// The keys move the selection, stop at both ends and scroll the selected row into view.
TEST_F(ReportListFixture, KeysMoveTheSelectionAndClampAtBothEnds) {
    Show(100);
    const int page = list.RowsPerPage();
    // The page must be above 2 so that PageUp from row 2 clamps to 0. It must be under 40 so that
    // PageUp and PageDown from row 50 stay inside 0..99 without clamping.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 40);
    const struct {
        int start; // -1: nothing selected
        int key;
        int row;
    } cases[] = {
        {-1, Qt::Key_Down, 0},
        {-1, Qt::Key_Up, 0},
        {-1, Qt::Key_End, 99},
        {0, Qt::Key_Up, 0},
        {0, Qt::Key_PageUp, 0},
        {2, Qt::Key_PageUp, 0},
        {50, Qt::Key_Up, 49},
        {50, Qt::Key_Down, 51},
        {50, Qt::Key_PageUp, 50 - page},
        {50, Qt::Key_PageDown, 50 + page},
        {99, Qt::Key_Down, 99},
        {97, Qt::Key_PageDown, 99},
        {99, Qt::Key_PageDown, 99},
        {50, Qt::Key_Home, 0},
        {50, Qt::Key_End, 99},
    };
    // SelectRow sets each start directly, including -1 for no selection. The last two checks
    // require the selected row to lie within the page that starts at TopRow.
    for (const auto& c : cases) {
        list.SelectRow(c.start);
        Press(c.key);
        EXPECT_EQ(list.SelectedRow(), c.row) << c.start << " key " << c.key;
        EXPECT_LE(list.TopRow(), c.row) << c.start << " key " << c.key;
        EXPECT_LT(c.row, list.TopRow() + page) << c.start << " key " << c.key;
    }
}

TEST_F(ReportListFixture, KeysOnAnEmptyListAndOtherKeys) {
    Show(0);
    Press(Qt::Key_Down);
    Press(Qt::Key_End);
    // With no rows, the navigation keys leave the selection at -1 rather than selecting any row.
    EXPECT_EQ(list.SelectedRow(), -1);
    // Enter and Esc are the dialog's.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&list, &press);
        // An event left unaccepted propagates to the parent widget, which is how a containing
        // dialog still receives these keys.
        EXPECT_FALSE(press.isAccepted()) << key;
    }
}

TEST_F(ReportListFixture, ClicksSelectAndDoubleClicksReportTheRow) {
    Show(100);
    QSignalSpy doubleClicked(&list, &CVirtualReportList::rowDoubleClicked);
    // The list is scrolled to 20, so the clicks below only hit the right rows if the click
    // position is mapped through the scroll offset.
    list.verticalScrollBar()->setValue(20);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.RowRect(23).center());
    EXPECT_EQ(list.SelectedRow(), 23);
    // Right of the column is no row: the selection stays.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(350, list.RowRect(24).center().y()));
    EXPECT_EQ(list.SelectedRow(), 23);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.RowRect(24).center());
    EXPECT_EQ(list.SelectedRow(), 24);
    // A left double click beyond the column still emits, with -1. The right-button double click
    // emits nothing, so the spy holds two entries.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(350, 5));
    QTest::mouseDClick(list.viewport(), Qt::RightButton, {}, list.RowRect(25).center());
    ASSERT_EQ(doubleClicked.count(), 2) << "left double clicks only";
    EXPECT_EQ(doubleClicked.at(0).at(0).toInt(), 24);
    EXPECT_EQ(doubleClicked.at(1).at(0).toInt(), -1);
}

// Only the selected row, and only across the column, shows the highlight colour.
TEST_F(ReportListFixture, SelectedRowIsHighlighted) {
    // The palette is set before Show, so the first paint already uses it. The column is 300 px
    // wide, so x 290 is inside the selected row, x 310 is beyond it, and row 4 must show the base
    // colour.
    QPalette palette = list.palette();
    palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    list.setPalette(palette);
    Show(10);
    list.SelectRow(3);
    const QImage image = list.viewport()->grab().toImage();
    const int y = list.RowRect(3).center().y();
    EXPECT_EQ(QColor(image.pixel(290, y)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(image.pixel(310, y)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(image.pixel(290, list.RowRect(4).center().y())), QColor(255, 255, 255));
}

// A list of millions of rows asks for the texts of the rows in view only, at the top and at the end.
TEST_F(ReportListFixture, OnlyTheRowsInViewAreAsked) {
    const int count = 5000000;
    Show(count);
    const int page = list.RowsPerPage();
    // grab forces a paint, and the paint is what calls the row source.
    list.viewport()->grab();
    EXPECT_TRUE(asked.count(0));
    // Ensuring that the last row is visible scrolls to count - page, the greatest top row.
    list.EnsureVisible(count - 1);
    EXPECT_EQ(list.TopRow(), count - page);
    // before keeps the rows asked for while painting the first page. After the second grab, asked
    // must run exactly from count - page to count - 1.
    const std::set<int> before = asked;
    asked.clear();
    list.viewport()->grab();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(*asked.begin(), count - page);
    EXPECT_EQ(*asked.rbegin(), count - 1);
    EXPECT_LE(*before.rbegin(), page) << "before scrolling, the first page and the row below it at most";
    // Home and End must jump at once, even across five million rows.
    Press(Qt::Key_Home);
    EXPECT_EQ(list.TopRow(), 0);
    Press(Qt::Key_End);
    EXPECT_EQ(list.SelectedRow(), count - 1);
    EXPECT_EQ(list.TopRow(), count - page);
}

} // namespace
