// An .xls student list written by xlwt, whose formulas carry no result: the reader gets the computed
// totals, and a formula the engine cannot compute stops the read with its message.
#include <gtest/gtest.h>

#include "exchange/list_readers.h"
#include "exchange_test_env.h"
#include "foundation/runtime_store.h"
#include "placement/placement_model.h"
#include "shell/model/result_list.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::ReadBytes;
using exchange_test::RunPython;

using XlsFormulaReader = ExchangeTest;

// Writes a one-sheet list 成绩表 (姓名 性别 语文 数学 总分) with xlwt; each row's 总分 is the given formula.
void WriteXlwtList(const std::string& path, const std::string& secondTotal) {
    ASSERT_EQ(
        RunPython("import sys, xlwt\nwb = xlwt.Workbook(encoding='utf-8')\nws = wb.add_sheet('成绩表')\n"
                  "rows = [['姓名', '性别', '语文', '数学', '总分'], ['张三', '男', 80, 90, 'SUM(C2:D2)'],\n"
                  "        ['李四', '女', 70, 60, sys.argv[2]]]\n"
                  "for r, row in enumerate(rows):\n"
                  "    for c, v in enumerate(row):\n"
                  "        ws.write(r, c, xlwt.Formula(v) if r and c == 4 else v)\n"
                  "wb.save(sys.argv[1])\n",
                  {path, secondTotal}),
        "");
}

TEST_F(XlsFormulaReader, TotalsWithoutResultsAreReadComputed) {
    const std::string path = Path("totals.xls");
    WriteXlwtList(path, "C3+D3");
    ASSERT_EQ(ReadExcelList(path), 0);
    const CResultTable& list = GetResultList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 6), "170"); // column 0 holds the marker
    EXPECT_EQ(list.GetItemText(1, 6), "130");
    EXPECT_EQ(thePlacementModel.m_nTotalColumn, 4); // a column of numbers: the total-score column
    EXPECT_TRUE(MessageTexts().empty());
}

// The formula is named by its functions' names, whichever the format's function table holds.
TEST_F(XlsFormulaReader, AFormulaThatCannotBeComputedStopsTheReadAndKeepsThePreviousList) {
    for (const char* formula : {"VAR(C3:D3)", "KURT(C2:D2,C2:C5)", "GEOMEAN(C3:D3)"}) {
        SCOPED_TRACE(formula);
        const std::string path = Path("unknown.xls");
        WriteXlwtList(path, formula);
        const std::string bytes = ReadBytes(path);
        ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
        const std::string copy = RuntimeValue("ExcelCopy", "", false);
        messages->Clear();

        EXPECT_EQ(ReadExcelList(path), -1);
        EXPECT_EQ(MessageTexts(),
                  (std::vector<std::string>{
                      Cp("读取文件失败:\r\n工作表“成绩表”的单元格E3中的公式无法计算:\r\n=") + formula +
                      Cp("\r\n请先用电子表格程序(如WPS "
                         "Office、LibreOffice或Excel)打开这份名单并保存,然后再读取.")}));
        EXPECT_EQ(thePlacementModel.m_nStudentCount, 3); // the previous list
        EXPECT_EQ(RuntimeValue("ExcelCopy", "", false), copy);
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

} // namespace
