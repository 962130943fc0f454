/*
 * Checks that the Qt model over a result table follows column and row inserts, deletes, text
 * changes and a batched update. QAbstractItemModelTester stops the test on any inconsistent signal
 * or index.
 */
#include "shell/result_list_model.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "shell/model/result_list.h"

namespace {

TEST(ResultListModel, FollowsEveryTableChange) {
    CResultTable table;
    CResultListModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    table.InsertColumn(0, "No", LVCFMT_LEFT, 0);
    table.InsertColumn(1, "Out", LVCFMT_LEFT, 0);
    table.InsertColumn(2, "\xD0\xD5\xC3\xFB"); // the GBK bytes of the header "name"
    AppendResultRow(table, {"", "Li"});
    AppendResultRow(table, {"Y", "Wang"});
    table.InsertItem(0, "0");
    table.SetItemText(0, 2, "Zhao");
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    // Row 2 holds "Wang" because inserting at row 0 pushed both appended rows down.
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "Wang");
    // The model turns the stored GBK header bytes into Unicode.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("姓名"));

    table.DeleteItem(1);
    table.DeleteColumn(1);
    // Changes made between BeginUpdate and EndUpdate, including clearing and refilling, must still
    // leave the model consistent.
    table.BeginUpdate();
    ClearResultList(table);
    table.InsertColumn(0, "x");
    for (int i = 0; i < 100; ++i)
        table.InsertItem(i, std::to_string(i));
    table.EndUpdate();
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.data(model.index(99, 0)).toString(), "99");
    // A column past the last one gives an invalid value instead of failing.
    EXPECT_FALSE(model.data(model.index(99, 5)).isValid());
}

} // namespace
