#include "exchange/dialogs/column_tool_dialogs.h"

#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "exchange_test_env.h"
#include "foundation/file_utils.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::RunPython;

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
    ASSERT_TRUE(FileExists(Path("split.xlsx")));
    EXPECT_EQ(RunPython("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1])['名单']\n"
                        "for row in ws.iter_rows(values_only=True):\n    print(row[1:2] + row[6:])\n",
                        {Path("split.xlsx")}),
              "('性别', '性别_男', '性别_女', '性别_M')\n"
              "('男', 1, None, None)\n"
              "('女', None, 1, None)\n"
              "('男', 1, None, None)\n"
              "('M', None, None, 1)\n"
              "('女', None, 1, None)\n"
              "('女', None, 1, None)\n");
}

// A target the spreadsheet program cannot write is said with its cause; the dialog closes with nothing
// saved.
TEST_F(ColumnTool, FailedSaveIsSaid) {
    CColumnToColumnsDlg dialog(CopyFixture("students.xlsx"), "/somewhere/students.xlsx");
    dialog.chooseTarget = [&](const std::string&) { return Path("no_folder/split.xlsx"); };
    ASSERT_TRUE(dialog.LoadWorkbook());
    dialog.ColumnList()->setCurrentRow(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The cause is told: the chosen folder does not exist.
    EXPECT_EQ(messages->LastText(), Cp("保存失败\r\n文件夹不存在."));
    EXPECT_FALSE(FileExists(Path("no_folder/split.xlsx")));
}

} // namespace
