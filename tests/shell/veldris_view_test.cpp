/*
 * Tests the result view over a CResultTable. Setting up columns adds a number column and a marker
 * column, both hidden at width 0, then one 75-wide column per name, cut to 255 bytes. It also
 * checks row numbering, the setting that hides the two class columns, the class range read through
 * a shell hook, and selection passing both ways between table and view. ShellStateTest gives each
 * test fresh runtime values and hooks.
 */
#include "shell/veldris_view.h"

#include <QApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

#include "foundation/config_store.h"
#include "foundation/translation.h"
#include "shell/model/result_list.h"
#include "shell/model/result_table.h"
#include "shell_test_support.h"

namespace {

class ViewTest : public ShellStateTest {
protected:
    CTextList Names(std::initializer_list<std::string> names) {
        CTextList list;
        for (const auto& n : names)
            list.Add(n);
        return list;
    }
    CResultTable table;
};

TEST_F(ViewTest, SetupBuildsHiddenNumberAndMarkerColumnsThenTheData) {
    CVeldrisView view(table);
    // With true the call stores the setting; with false, as in the next test, it reads it back.
    ConfigValue(TranslateText("Bu_XianShi_[_Suo_Ding_BanJi_][_Bu_Qu_De_BanJi_]_Lie"), "N", true);
    CTextList names;
    for (int i = 0; i < 300; ++i)
        names.Add("C" + std::to_string(i));
    names.SetAt(5, std::string(300, 'x'));
    // 254 bytes plus a two-byte pair make 256, so the 255-byte limit falls between the last two
    // bytes.
    names.SetAt(6, std::string(254, 'y') + "\xB0\xA1");
    view.SetupResultColumns(names);
    // 300 names plus the two leading columns give 302.
    ASSERT_EQ(table.GetColumnCount(), 302);
    EXPECT_EQ(table.GetColumnTitle(0), TranslateText("XuHao"));
    EXPECT_EQ(table.GetColumnWidth(0), 0);
    EXPECT_EQ(table.GetColumnWidth(1), 0);
    EXPECT_TRUE(view.isColumnHidden(0));
    EXPECT_EQ(table.GetColumnTitle(2), "C0");
    EXPECT_EQ(table.GetColumnWidth(2), 75);
    EXPECT_EQ(table.GetColumnTitle(7), std::string(255, 'x'));
    EXPECT_EQ(table.GetColumnTitle(8), std::string(254, 'y') + "\xB0"); // the cut keeps the lead byte
    EXPECT_TRUE(table.GetExtendedStyle() & LVS_EX_GRIDLINES);
    EXPECT_TRUE(view.showGrid());

    // The first name of each row fills the marker column; the table's first column numbers rows
    // from 1, so row 1 shows "2".
    view.AppendResultRow(Names({"", "a", "b"}));
    view.AppendResultRow(Names({"Y", "c"}));
    EXPECT_EQ(table.GetItemText(1, 0), "2");
    EXPECT_EQ(view.model()->rowCount(), 2);

    view.SetupResultColumns(Names({"Only"})); // a second read leaves nothing of the first
    EXPECT_EQ(table.GetColumnCount(), 3);
    EXPECT_EQ(table.GetItemCount(), 0);
    EXPECT_EQ(view.model()->columnCount(), 3);
}

TEST_F(ViewTest, ClassColumnsHideWhenTheUserSaysSo) {
    CVeldrisView view(table);
    const std::string key = TranslateText("Bu_XianShi_[_Suo_Ding_BanJi_][_Bu_Qu_De_BanJi_]_Lie");
    const std::string locked = TranslateText("Suo_Ding_BanJi");
    const std::string avoid = TranslateText("Bu_Qu_De_BanJi");
    struct Case {
        const char* setting;
        bool hidden;
        const char* stored;
    };
    // " yes " and "y" hide the class columns and are stored as "Y"; "N" and "no" show them and are
    // stored unchanged.
    const Case cases[] = {{" yes ", true, "Y"}, {"y", true, "Y"}, {"N", false, "N"}, {"no", false, "no"}};
    for (const auto& c : cases) {
        ConfigValue(key, c.setting, true);
        view.SetupResultColumns(Names({"Name", locked, avoid}));
        // The plain name column keeps its width whatever the setting.
        EXPECT_EQ(table.GetColumnWidth(2), 75);
        EXPECT_EQ(table.GetColumnWidth(3), c.hidden ? 0 : 75) << c.setting;
        EXPECT_EQ(table.GetColumnWidth(4), c.hidden ? 0 : 75) << c.setting;
        EXPECT_EQ(view.isColumnHidden(3), c.hidden);
        EXPECT_EQ(ConfigValue(key, "", false), c.stored);
    }
}

TEST_F(ViewTest, ClassRangeReadsTheLockedClassColumnOfTheModel) {
    CVeldrisView view(table);
    view.SetupResultColumns(Names({"Name", "Class"}));
    for (const char* c : {"2", "0", "", "-3", "11"})
        view.AppendResultRow(Names({"", "n", c}));
    int maxClass = -1, minClass = -1;
    // The hook names class column 1, the second name given to SetupResultColumns.
    GetShellHooks().classColumn = [] { return 1; };
    view.GetClassNumberRange(maxClass, minClass);
    EXPECT_EQ(maxClass, 11);
    // Of 2, 0, empty, -3 and 11, only the positive values set the range.
    EXPECT_EQ(minClass, 2);
}

TEST_F(ViewTest, SelectionAndScrollRequestsReachTheView) {
    CVeldrisView view(table);
    view.SetupResultColumns(Names({"Name"}));
    // 500 rows make row 400 lie far below the 200-pixel-high view.
    for (int i = 0; i < 500; ++i)
        view.AppendResultRow(Names({"", std::to_string(i)}));
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    table.SetItemState(400, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    table.EnsureVisible(400);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(400, QModelIndex()));
    EXPECT_EQ(view.currentIndex().row(), 400);
    // EnsureVisible on the table scrolls the view until row 400 lies inside the viewport.
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.model()->index(400, 2))));

    view.selectRow(3); // the user's choice goes back into the table
    EXPECT_EQ(table.GetSelectedRow(), 3);
}

} // namespace
