#include "shell/model/result_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every notification as a short text.
class RecordingObserver : public IResultTableObserver {
public:
    std::vector<std::string> log;
    void OnTableAboutToReset() override { log.push_back("reset?"); }
    void OnTableReset() override { log.push_back("reset"); }
    void OnColumnsAboutToInsert(int f, int l) override { log.push_back(Range("col+?", f, l)); }
    void OnColumnsInserted() override { log.push_back("col+"); }
    void OnColumnsAboutToRemove(int f, int l) override { log.push_back(Range("col-?", f, l)); }
    void OnColumnsRemoved() override { log.push_back("col-"); }
    void OnRowsAboutToInsert(int f, int l) override { log.push_back(Range("row+?", f, l)); }
    void OnRowsInserted() override { log.push_back("row+"); }
    void OnRowsAboutToRemove(int f, int l) override { log.push_back(Range("row-?", f, l)); }
    void OnRowsRemoved() override { log.push_back("row-"); }
    void OnCellChanged(int r, int c) override { log.push_back(Range("cell", r, c)); }
    void OnItemStateChanged(int r) override { log.push_back("state " + std::to_string(r)); }
    void OnEnsureVisible(int r) override { log.push_back("visible " + std::to_string(r)); }
    void OnFocusRequested() override { log.push_back("focus"); }

private:
    static std::string Range(const char* what, int a, int b) {
        return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b);
    }
};

// Three columns a, b, c and two rows r0 / r1 with cells "<row><col>".
class ResultTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* t : {"a", "b", "c"})
            table.InsertColumn(table.GetColumnCount(), t);
        for (int r = 0; r < 2; ++r) {
            table.InsertItem(r, std::to_string(r) + "a");
            table.SetItemText(r, 1, std::to_string(r) + "b");
            table.SetItemText(r, 2, std::to_string(r) + "c");
        }
    }
    std::vector<std::string> Row(int r) const {
        std::vector<std::string> cells;
        for (int c = 0; c < table.GetColumnCount(); ++c)
            cells.push_back(table.GetItemText(r, c));
        return cells;
    }
    CResultTable table;
};

TEST_F(ResultTableTest, ColumnInsertAndDeleteMoveTheCells) {
    EXPECT_EQ(table.InsertColumn(1, "new", LVCFMT_RIGHT, 20), 1);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"0a", "", "0b", "0c"}));
    EXPECT_EQ(table.GetColumnTitle(2), "b");
    EXPECT_EQ(table.GetColumnWidth(1), 20);
    EXPECT_EQ(table.GetColumnFormat(1), LVCFMT_RIGHT);
    EXPECT_EQ(table.InsertColumn(99, "end"), 4); // clamped to the end
    EXPECT_EQ(table.InsertColumn(-1, "bad"), -1);

    EXPECT_TRUE(table.DeleteColumn(0));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"", "1b", "1c", ""}));
    EXPECT_FALSE(table.DeleteColumn(4));
    table.DeleteAllColumns();
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(table.GetItemCount(), 2); // rows stay without cells
    EXPECT_EQ(table.GetItemText(0, 0), "");
}

TEST_F(ResultTableTest, CellsOutsideTheTable) {
    EXPECT_EQ(table.GetItemText(-1, 0), "");
    EXPECT_EQ(table.GetItemText(2, 0), "");
    EXPECT_EQ(table.GetItemText(0, 3), "");
    EXPECT_FALSE(table.SetItemText(0, 3, "x"));
    EXPECT_FALSE(table.SetItemText(2, 0, "x"));
    EXPECT_EQ(table.InsertItem(-1, "x"), -1);
    EXPECT_EQ(table.GetColumnTitle(7), "");
}

TEST_F(ResultTableTest, AppendItemDropsCellsBeyondTheColumns) {
    EXPECT_EQ(table.AppendItem({"x", "y", "z", "dropped"}), 2);
    EXPECT_EQ(Row(2), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(table.AppendItem({"only"}), 3);
    EXPECT_EQ(Row(3), (std::vector<std::string>{"only", "", ""}));
}

TEST_F(ResultTableTest, SelectionAndFocusAreSingleAndFollowTheRows) {
    table.AppendItem({"2a"});
    EXPECT_TRUE(table.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(table.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    table.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(table.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_FOCUSED);
    EXPECT_EQ(table.GetSelectedRow(), 2);

    table.InsertItem(0, "top"); // rows below move down, their states with them
    EXPECT_EQ(table.GetSelectedRow(), 3);
    EXPECT_EQ(table.GetFocusedRow(), 2);
    table.DeleteItem(2); // the focused row goes away
    EXPECT_EQ(table.GetFocusedRow(), -1);
    EXPECT_EQ(table.GetSelectedRow(), 2);
    table.SetItemState(2, 0, LVIS_SELECTED);
    EXPECT_EQ(table.GetSelectedRow(), -1);
    EXPECT_FALSE(table.SetItemState(9, LVIS_SELECTED, LVIS_SELECTED));
    table.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    table.DeleteAllItems();
    EXPECT_EQ(table.GetSelectedRow(), -1);
}

TEST_F(ResultTableTest, ObserversSeeEachChangeAroundIt) {
    RecordingObserver observer;
    table.AddObserver(&observer);
    table.InsertColumn(1, "x");
    table.InsertItem(1, "r");
    table.SetItemText(0, 2, "t");
    table.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    table.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); // row 0 loses the selection
    table.EnsureVisible(1);
    table.EnsureVisible(7); // no such row: no request
    table.SetFocus();
    table.DeleteItem(0);
    table.DeleteColumn(0);
    table.RemoveObserver(&observer);
    table.DeleteAllItems();
    EXPECT_EQ(observer.log, (std::vector<std::string>{"col+? 1 1", "col+", "row+? 1 1", "row+", "cell 0 2",
                                                      "state 0", "state 1", "state 0", "visible 1", "focus",
                                                      "row-? 0 0", "row-", "col-? 0 0", "col-"}));
}

TEST_F(ResultTableTest, BatchedChangesArriveAsOneReset) {
    RecordingObserver observer;
    table.AddObserver(&observer);
    table.BeginUpdate();
    table.BeginUpdate();
    table.DeleteAllColumns();
    table.InsertColumn(0, "n");
    table.AppendItem({"1"});
    table.EndUpdate();
    table.EndUpdate();
    table.EndUpdate(); // unbalanced end is ignored
    EXPECT_EQ(observer.log, (std::vector<std::string>{"reset?", "reset"}));
    EXPECT_EQ(table.GetItemText(2, 0), "1");
    table.RemoveObserver(&observer);
}

} // namespace
