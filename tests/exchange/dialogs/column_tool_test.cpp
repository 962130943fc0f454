#include "exchange/dialogs/column_tool_dialogs.h"

#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "exchange_test_env.h"
#include "foundation/file_utils.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;

using ColumnTool = ExchangeTest;

TEST_F(ColumnTool, ChecksTheChoiceThenSplitsIntoANewWorkbook) {
    const std::string copy = CopyFixture("students.xlsx");
    CColumnToColumnsDlg dialog(copy, "/somewhere/students.xlsx");
    std::string offered;
    dialog.chooseTarget = [&](const std::string&) { return offered; };
    ASSERT_TRUE(dialog.LoadWorkbook());
    ASSERT_EQ(dialog.SheetList()->count(), 2);
    ASSERT_EQ(dialog.ColumnList()->count(), 6);

    dialog.ColumnList()->setCurrentRow(-1);
    dialog.accept();
    EXPECT_EQ(messages->LastText(), Cp("请选定要按内容分拆的列"));

    // Sex: 男, 女 and M, no blanks.
    dialog.ColumnList()->setCurrentRow(1);
    ASSERT_EQ(dialog.ValueList()->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.ValueList()->topLevelItem(0)->text(1), QStringLiteral("2"));

    // Cancelled target choice: nothing written, the dialog stays.
    dialog.accept();
    EXPECT_EQ(dialog.result(), 0);

    offered = Path("split"); // the source's ending is added
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(FileExists(Path("split.xlsx")));
}

} // namespace
