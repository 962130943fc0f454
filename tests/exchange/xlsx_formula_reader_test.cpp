// An .xlsx student list whose class teacher column looks each class up (XLOOKUP, which the engine does
// not compute): read as a script writer leaves it (results out of date) and as the spreadsheet program
// saves it (results computed), and the program's own copy of the latter read again. A formula that cannot
// be computed stops the read only in a column whose values the read needs.
#include <gtest/gtest.h>

#include "exchange/list_readers.h"
#include "exchange/result_export.h"
#include "exchange_test_env.h"
#include "placement/placement_model.h"
#include "shell/model/result_list.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::RunPython;

using XlsxFormulaReader = ExchangeTest;

// 名单: 姓名 性别 班号 总分 (=SUM) 班主任 (=XLOOKUP into 班级). sys.argv[2] "script": calculated on load,
// every result 0 (as XlsxWriter writes); "saved": the results stored, no request to calculate;
// "total": as "script", with the totals looked up by XLOOKUP too.
const char kMakeList[] = R"py(
import sys, re, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '名单'
ws.append(['姓名', '性别', '班号', '总分', '班主任'])
rows = [('张三', '男', 1, 170, '王老师'), ('李四', '女', 2, 130, '赵老师')]
for i, r in enumerate(rows, start=2):
    total = '=_xlfn.XLOOKUP(C%d,班级!A:A,班级!A:A)' % i if sys.argv[2] == 'total' else '=%d+0' % r[3]
    ws.append([r[0], r[1], r[2], total, '=_xlfn.XLOOKUP(C%d,班级!A:A,班级!B:B)' % i])
classes = wb.create_sheet('班级')
classes.append([1, '王老师'])
classes.append([2, '赵老师'])
wb.save(sys.argv[1])
z = zipfile.ZipFile(sys.argv[1])
parts = {n: z.read(n) for n in z.namelist()}
z.close()
sheet = parts['xl/worksheets/sheet1.xml'].decode()
if sys.argv[2] != 'saved':
    sheet = sheet.replace('<v></v>', '<v>0</v>')
else:
    parts['xl/workbook.xml'] = parts['xl/workbook.xml'].replace(
        b'<calcPr calcId="124519" fullCalcOnLoad="1"/>', b'<calcPr calcId="191029"/>')
    for i, r in enumerate(rows, start=2):
        sheet = re.sub(r'(<c r="D%d"[^>]*>)(<f>[^<]*</f>)<v></v>' % i, r'\g<1>\g<2><v>%d</v>' % r[3], sheet)
        sheet = re.sub(r'<c r="E%d"([^>]*)>(<f>[^<]*</f>)<v></v>' % i,
                       r'<c r="E%d"\g<1> t="str">\g<2><v>%s</v>' % (i, r[4]), sheet)
parts['xl/worksheets/sheet1.xml'] = sheet.encode()
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:
    for n, b in parts.items():
        out.writestr(n, b)
)py";

// The teacher column has no role: its formulas read as their text, and the totals are computed.
TEST_F(XlsxFormulaReader, AFormulaThatCannotBeComputedReadsAsItsTextInAColumnWithoutARole) {
    const std::string path = Path("script.xlsx");
    ASSERT_EQ(RunPython(kMakeList, {path, "script"}), "");
    ui.sheetAnswer = 0; // 名单 of the two sheets
    ASSERT_EQ(ReadExcelList(path), 0);
    EXPECT_TRUE(MessageTexts().empty());
    const CResultTable& list = GetResultList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 5), "170"); // columns 0 and 1 hold the row number and the marker
    // As the spreadsheet program shows them, without the file's prefix of newer functions.
    EXPECT_EQ(list.GetItemText(0, 6), Cp("=XLOOKUP(C2,班级!A:A,班级!B:B)"));
    EXPECT_EQ(list.GetItemText(1, 6), Cp("=XLOOKUP(C3,班级!A:A,班级!B:B)"));
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 2);
}

// The total column's values are needed: its formula that cannot be computed stops the read, and says so,
// advising only programs that compute its function (LibreOffice 7.4 answers XLOOKUP with #NAME?).
TEST_F(XlsxFormulaReader, AFormulaThatCannotBeComputedInAColumnWithARoleStopsTheRead) {
    const std::string path = Path("total.xlsx");
    ASSERT_EQ(RunPython(kMakeList, {path, "total"}), "");
    ui.sheetAnswer = 0;
    EXPECT_EQ(ReadExcelList(path), -1);
    EXPECT_EQ(
        MessageTexts(),
        (std::vector<std::string>{Cp(
            "读取文件失败:\r\n工作表“名单”的单元格D2中的公式无法计算:\r\n"
            "=XLOOKUP(C2,班级!A:A,班级!A:A)\r\n"
            "请先用能计算XLOOKUP函数的电子表格程序(如Microsoft 365的Excel)打开这份名单并保存,然后再读取.")}));
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 0);
}

// Each formula that cannot be computed shows its own text, also where what stops it is another cell's
// formula: D2 and E2 read each other, and C2 adds up the whole sheet, in which stand the others and a
// formula the engine does not compute (D4, a newer function as the file names it).
TEST_F(XlsxFormulaReader, AFormulaThatCannotBeComputedShowsItsOwnText) {
    const std::string path = Path("circle.xlsx");
    ASSERT_EQ(RunPython("import sys, openpyxl\n"
                        "wb = openpyxl.Workbook()\n"
                        "ws = wb.active\n"
                        "ws.append(['姓名', '性别', '合计', '甲', '乙'])\n"
                        "ws.append(['张三', '男', '=SUM(INDIRECT(\"A1:XFD1048576\"))', '=E2', '=D2'])\n"
                        "ws.append(['李四', '女', 1, 2, 3])\n"
                        "ws.append(['王五', '男', 4, '=_xlfn._xlws.ZHUANHUAN(\"_xlfn.1\")', 6])\n"
                        "wb.save(sys.argv[1])\n",
                        {path}),
              "");
    ASSERT_EQ(ReadExcelList(path), 0);
    const CResultTable& list = GetResultList();
    ASSERT_EQ(list.GetItemCount(), 3);
    // Columns 0 and 1 hold the row number and the marker.
    EXPECT_EQ(list.GetItemText(0, 4), "=SUM(INDIRECT(\"A1:XFD1048576\"))");
    EXPECT_EQ(list.GetItemText(0, 5), "=E2");
    EXPECT_EQ(list.GetItemText(0, 6), "=D2");
    EXPECT_EQ(list.GetItemText(2, 5), "=ZHUANHUAN(\"_xlfn.1\")"); // shown without the file's prefixes
}

// A list written by a script whose columns with a role hold functions of newer sheets: the sex from the ID
// number by IFS, the total by QUARTILE (the largest and the least score of two). Every student is read.
TEST_F(XlsxFormulaReader, FunctionsOfNewerSheetsInColumnsWithARoleAreComputed) {
    const std::string path = Path("newer.xlsx");
    ASSERT_EQ(
        RunPython("import sys, openpyxl\n"
                  "wb = openpyxl.Workbook()\n"
                  "ws = wb.active\n"
                  "ws.append(['姓名', '身份证号', '性别', '语文', '数学', '总分'])\n"
                  "rows = [('张三', '110105200803151234', 80, 90), ('李四', '110105200901022345', 70, 60),\n"
                  "        ('王五', '11010520100101301X', 75, 85)]\n"
                  "for i, r in enumerate(rows, start=2):\n"
                  "    ws.append([r[0], r[1], '=_xlfn.IFS(MOD(MID(B%d,17,1),2)=1,\"男\",TRUE,\"女\")' % i,\n"
                  "               r[2], r[3], '=QUARTILE(D%d:E%d,4)+_xlfn.QUARTILE.INC(D%d:E%d,0)' % (i, i, "
                  "i, i)])\n"
                  "wb.save(sys.argv[1])\n",
                  {path}),
        "");
    ASSERT_EQ(ReadExcelList(path), 0);
    EXPECT_TRUE(MessageTexts().empty());
    ASSERT_EQ(thePlacementModel.m_nStudentCount, 3);
    const CResultTable& list = GetResultList();
    // Columns 0 and 1 hold the row number and the marker.
    EXPECT_EQ(list.GetItemText(0, 4), Cp("男"));
    EXPECT_EQ(list.GetItemText(1, 4), Cp("女"));
    EXPECT_EQ(list.GetItemText(2, 4), Cp("男"));
    EXPECT_EQ(list.GetItemText(0, 7), "170");
    EXPECT_EQ(list.GetItemText(1, 7), "130");
    EXPECT_EQ(list.GetItemText(2, 7), "160");
}

TEST_F(XlsxFormulaReader, TheProgramsOwnCopyReadsWithTheResultsTheListHeld) {
    const std::string path = Path("saved.xlsx");
    ASSERT_EQ(RunPython(kMakeList, {path, "saved"}), "");
    ui.sheetAnswer = 0;
    const auto expectList = [](const char* what) {
        SCOPED_TRACE(what);
        const CResultTable& list = GetResultList();
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0, 5), "170"); // columns 0 and 1 hold the row number and the marker
        EXPECT_EQ(list.GetItemText(0, 6), Cp("王老师"));
        EXPECT_EQ(list.GetItemText(1, 5), "130");
        EXPECT_EQ(list.GetItemText(1, 6), Cp("赵老师"));
    };
    ASSERT_EQ(ReadExcelList(path), 0);
    expectList("the list");
    thePlacementModel.m_nStudentCount = 2;
    thePlacementModel.m_studentRows.RemoveAll();
    thePlacementModel.m_studentRows.Add(0);
    thePlacementModel.m_studentRows.Add(1);
    thePlacementModel.m_classOf = {0, 1};
    thePlacementModel.m_classNumbers.RemoveAll();
    thePlacementModel.m_classNumbers.Add(3);
    thePlacementModel.m_classNumbers.Add(4);
    thePlacementModel.m_nHasResult = 1;
    const std::string target = Path("result.xlsx");
    ASSERT_EQ(DispatchResultExport(nullptr, target), 0);

    messages->Clear();
    ASSERT_EQ(ReadExcelList(target), 0);
    expectList("its copy");
    EXPECT_EQ(GetResultList().GetItemText(1, 7), "4"); // the class column
    EXPECT_TRUE(MessageTexts().empty());
}

} // namespace
