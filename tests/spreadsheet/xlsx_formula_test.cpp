// Formulas of .xlsx workbooks written by openpyxl: which are computed, what they give, and what a save
// writes. Every expected value is worked out here from the fixture's data, not by the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/formula/evaluation/formula_value.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet::CellValue;
using sheet_test::TempFolder;

// The list: sheet 成绩 with scores (one typed as text, one missing), totals, averages, grades and a
// formula on a second sheet whose name needs quotes; sheet "班级 信息" counting the first sheet's names.
// sys.argv[2] "shared" turns column F into one shared formula, as the spreadsheet program writes a
// filled-down column; sys.argv[3] "stored" gives some formulas stored results and turns off the
// calculation on load, "calc" does the same but keeps it on.
const char kMakeList[] = R"py(
import sys, re, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '成绩'
ws.append(['姓名', '性别', '语文', '数学', '英语', '总分', '平均', '等级', '人数', '英语+1'])
rows = [('张三', '男', 85, 90, '75'), ('李四', '女', 92, 88, 95), ('王五', '男', 78, None, 60)]
for i, r in enumerate(rows, start=2):
    ws.append(list(r) + ['=SUM(C%d:E%d)' % (i, i), '=ROUND(AVERAGE(C%d:E%d),1)' % (i, i),
                         '=IF(F%d>=250,"优","良")' % i, "='班级 信息'!$B$1", '=E%d+1' % i])
ws['A6'] = '男生语文'
ws['C6'] = '=SUMIF(B2:B4,"男",C2:C4)'
ws['A7'] = '名次'
ws['C7'] = '=RANK(F3,F2:F4)'
ws['A8'] = '说明'
ws['C8'] = '=A2&"的总分是"&TEXT(F2,"0.0")'
info = wb.create_sheet('班级 信息')
info['A1'] = '人数'
info['B1'] = '=COUNTA(成绩!A2:A4)'
info['B2'] = "=SUM('成绩'!F:F)"
info['B3'] = '=ZHUANHUAN(1)'
info['B4'] = '="x"&B3'
wb.calculation.fullCalcOnLoad = sys.argv[3] in ('plain', 'calc')
wb.save(sys.argv[1])
)py";

// Edits of the parts of the list kMakeList saved: sys.argv[2] and sys.argv[3] as above.
const char kEditList[] = R"py(
sheet1 = parts['xl/worksheets/sheet1.xml'].decode()
sheet2 = parts['xl/worksheets/sheet2.xml'].decode()
if sys.argv[2] == 'shared':
    sheet1 = sheet1.replace('<f>SUM(C2:E2)</f>', '<f t="shared" ref="F2:F4" si="0">SUM(C2:E2)</f>')
    sheet1 = re.sub(r'<f>SUM\(C[34]:E[34]\)</f>', '<f t="shared" si="0"/>', sheet1)
if sys.argv[3] in ('stored', 'calc'):
    # Results the program stored: F2 out of date, F3 right, G2 an empty <v> (no result), H2 an empty
    # text result, B3 of the other sheet a function the engine does not know, with its result.
    sheet1 = re.sub(r'(<c r="F2"[^>]*>)(<f[^>]*>[^<]*</f>|<f[^>]*/>)<v></v>', r'\1\2<v>999</v>', sheet1)
    sheet1 = re.sub(r'(<c r="F3"[^>]*>)(<f[^>]*>[^<]*</f>|<f[^>]*/>)<v></v>', r'\1\2<v>275</v>', sheet1)
    sheet1 = re.sub(r'<c r="H2"([^>]*)>', r'<c r="H2"\1 t="str">', sheet1)
    sheet2 = re.sub(r'(<c r="B3"[^>]*>)(<f>[^<]*</f>)<v></v>', r'\1\2<v>7</v>', sheet2)
parts['xl/worksheets/sheet1.xml'] = sheet1.encode()
parts['xl/worksheets/sheet2.xml'] = sheet2.encode()
)py";

// A script that runs make, then opens the package sys.argv[1] as parts (name -> bytes), runs edits and
// writes the parts back.
std::string WithPartsEdited(const char* make, const char* edits) {
    return std::string(make) +
           "import zipfile\nz = zipfile.ZipFile(sys.argv[1])\nparts = {n: z.read(n) for n in z.namelist()}\n"
           "z.close()\n" +
           edits +
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
           "    for n, b in parts.items():\n        out.writestr(n, b)\n";
}

std::string MakeList(const TempFolder& folder, const std::string& name, const char* formulas,
                     const char* results) {
    const std::string path = folder / name;
    const std::string output =
        sheet_test::RunPython(WithPartsEdited(kMakeList, kEditList), {path, formulas, results});
    EXPECT_EQ(output, "");
    return path;
}

constexpr auto* N = &sheet::formula::Number;
constexpr auto* T = &sheet::formula::Text;

struct Expected {
    int sheet;
    const char* cell;
    CellValue value;
};

void ExpectCells(const sheet::WorkbookDocument& doc, const std::vector<Expected>& cells) {
    for (const Expected& e : cells) {
        const std::optional<sheet::CellRef> at = sheet::ParseCellRef(e.cell);
        CellValue value;
        try {
            value = doc.Cell(e.sheet, at->row, at->column);
        } catch (const sheet::SpreadsheetError& error) {
            ADD_FAILURE() << e.cell << ": " << error.what();
            continue;
        }
        EXPECT_EQ(value.type, e.value.type) << e.cell;
        EXPECT_NEAR(value.number, e.value.number, 1e-9) << e.cell;
        EXPECT_EQ(value.text, e.value.text) << e.cell;
    }
}

// The values a spreadsheet program shows once it has computed the list. In ranges, the score typed as
// text (E2 "75") does not count; in E2+1 it does.
std::vector<Expected> ComputedList() {
    const double total2 = 85 + 90, total3 = 92 + 88 + 95, total4 = 78 + 60;
    return {
        {0, "F2", N(total2)},
        {0, "F3", N(total3)},
        {0, "F4", N(total4)},
        {0, "G2", N(87.5)},                     // (85 + 90) / 2
        {0, "G3", N(91.7)},                     // 275 / 3 = 91.67
        {0, "G4", N(69)},                       // (78 + 60) / 2
        {0, "H2", T("良")},                     // 175 < 250
        {0, "H3", T("优")},                     // 275 >= 250
        {0, "I2", N(3)},                        // three names, counted on the other sheet
        {0, "I4", N(3)},                        //
        {0, "J2", N(76)},                       // "75" + 1
        {0, "J4", N(61)},                       //
        {0, "C6", N(85 + 78)},                  // the boys' Chinese scores
        {0, "C7", N(1)},                        // 275 is the highest total
        {0, "C8", T("张三的总分是175.0")},      //
        {1, "B1", N(3)},                        //
        {1, "B2", N(total2 + total3 + total4)}, // the whole column F
    };
}

TEST(XlsxFormulas, ScriptWrittenFormulasAreComputedOnBothSheets) {
    TempFolder folder;
    const auto doc = sheet::OpenXlsxDocument(MakeList(folder, "plain.xlsx", "plain", "plain"));
    ExpectCells(*doc, ComputedList());
}

TEST(XlsxFormulas, SharedFormulasAreComputedInEveryCellOfTheGroup) {
    TempFolder folder;
    const std::string path = MakeList(folder, "shared.xlsx", "shared", "plain");
    ASSERT_NE(sheet_test::ReadBytes(path).size(), 0u);
    const auto doc = sheet::OpenXlsxDocument(path);
    ExpectCells(*doc, ComputedList());

    // The group's first cell overwritten: the others keep their formula and compute from the new cell.
    doc->SetCellNumber(0, 2, 6, 100);
    doc->SetCellNumber(0, 3, 3, 90); // 李四's Chinese score: his total is 90 + 88 + 95
    ExpectCells(*doc, {{0, "F2", N(100)}, {0, "F3", N(90 + 88 + 95)}, {0, "F4", N(78 + 60)}});
}

// A formula's stored result is used as it is, unless the workbook asks to be calculated on load; a
// formula the engine does not know keeps its stored result either way.
TEST(XlsxFormulas, StoredResultsStandUnlessTheWorkbookAsksToBeCalculated) {
    TempFolder folder;
    const auto stored = sheet::OpenXlsxDocument(MakeList(folder, "stored.xlsx", "plain", "stored"));
    ExpectCells(*stored, {
                             {0, "F2", N(999)},  // stored, even though out of date
                             {0, "F3", N(275)},  // stored
                             {0, "F4", N(138)},  // no result: computed
                             {0, "G2", N(87.5)}, // an empty <v>: computed
                             {0, "H2", T("")},   // an empty text result: stored
                             {1, "B3", N(7)},    // not computable: its stored result
                             {1, "B4", T("x7")}, // computed from it
                             {0, "G4", N(69)},   //
                             {1, "B2", N(999 + 275 + 138)},
                         });
    const auto calc = sheet::OpenXlsxDocument(MakeList(folder, "calc.xlsx", "shared", "calc"));
    ExpectCells(*calc, ComputedList());
    // Asked to be calculated on load, the workbook says its results are out of date: the stored 7 of the
    // function the engine does not know is no result.
    for (const char* cell : {"B3", "B4"}) {
        const std::optional<sheet::CellRef> at = sheet::ParseCellRef(cell);
        try {
            const CellValue value = calc->Cell(1, at->row, at->column);
            ADD_FAILURE() << cell << " was read as " << value.number << value.text;
        } catch (const sheet::SpreadsheetError& e) {
            ASSERT_NE(e.FormulaCell(), nullptr) << cell;
            EXPECT_EQ(e.FormulaCell()->cell, "B3");
            EXPECT_EQ(e.FormulaCell()->formula, "ZHUANHUAN(1)");
        }
    }
}

// A class list with a lookup column the engine does not compute (each student's class teacher, from the
// sheet 班级, by XLOOKUP) and totals, as two writers leave it. "script": a script writer that asks for
// calculation on load and stores 0 as every formula's result (XlsxWriter does so), also in each cell of an
// array formula's range. "saved": the spreadsheet program, which stores the results it computed and names
// its own calculation engine.
const char kMakeTeacherList[] = R"py(
import sys, re, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '名单'
ws.append(['姓名', '性别', '班号', '语文', '数学', '总分', '班主任', '加分'])
rows = [('张三', '男', 1, 80, 90), ('李四', '女', 2, 70, 60), ('王五', '男', 1, 75, 85)]
for i, r in enumerate(rows, start=2):
    ws.append(list(r) + ['=SUM(D%d:E%d)' % (i, i), '=_xlfn.XLOOKUP(C%d,班级!A:A,班级!B:B)' % i])
ws.formula_attributes['H2'] = {'t': 'array', 'ref': 'H2:H4'}
ws['H2'] = '=D2:D4*0+1'
classes = wb.create_sheet('班级')
classes.append([1, '王老师'])
classes.append([2, '赵老师'])
classes['C1'] = "=名单!G3&\"班\""
wb.save(sys.argv[1])
)py";

const char kEditTeacherList[] = R"py(
book = parts['xl/workbook.xml'].decode()
sheet = parts['xl/worksheets/sheet1.xml'].decode()
if sys.argv[2] == 'script':
    sheet = sheet.replace('<v></v>', '<v>0</v>')
    sheet = re.sub(r'(<row r="([34])">.*?)</row>', lambda m: m.group(1) + '<c r="H%s"><v>0</v></c></row>'
                   % m.group(2), sheet)
else:
    book = book.replace('<calcPr calcId="124519" fullCalcOnLoad="1"/>', '<calcPr calcId="191029"/>')
    teachers = {1: '王老师', 2: '赵老师'}
    for i, r in enumerate(rows, start=2):
        sheet = re.sub(r'(<c r="F%d")([^>]*>)(<f>[^<]*</f>)<v></v>' % i,
                       r'\1\2\3<v>%d</v>' % (r[3] + r[4]), sheet)
        sheet = re.sub(r'<c r="G%d"([^>]*)>(<f>[^<]*</f>)<v></v>' % i,
                       r'<c r="G%d"\1 t="str">\2<v>%s</v>' % (i, teachers[r[2]]), sheet)
    sheet = re.sub(r'(<c r="H2"[^>]*>)(<f[^>]*>[^<]*</f>)<v></v>', r'\1\2<v>1</v>', sheet)
    sheet = re.sub(r'(<row r="([34])">.*?)</row>', lambda m: m.group(1) + '<c r="H%s"><v>1</v></c></row>'
                   % m.group(2), sheet)
    parts['xl/worksheets/sheet2.xml'] = re.sub(r'(<c r="C1"[^>]*)>(<f>[^<]*</f>)<v></v>', r'\1 t="str">\2<v>赵老师班</v>',
                                               parts['xl/worksheets/sheet2.xml'].decode()).encode()
parts['xl/workbook.xml'] = book.encode()
parts['xl/worksheets/sheet1.xml'] = sheet.encode()
)py";

std::string MakeTeacherList(const TempFolder& folder, const char* writer) {
    const std::string path = folder / (std::string(writer) + ".xlsx");
    EXPECT_EQ(sheet_test::RunPython(WithPartsEdited(kMakeTeacherList, kEditTeacherList), {path, writer}), "");
    return path;
}

// Each cell is said as a formula that cannot be computed: the sheet, the cell and the formula.
void ExpectSaid(const sheet::WorkbookDocument& doc, int sheet, const std::vector<Expected>& cells) {
    for (const Expected& e : cells) {
        const std::optional<sheet::CellRef> at = sheet::ParseCellRef(e.cell);
        try {
            const CellValue value = doc.Cell(sheet, at->row, at->column);
            ADD_FAILURE() << e.cell << " was read as " << value.number << value.text;
        } catch (const sheet::SpreadsheetError& error) {
            EXPECT_EQ(error.Kind(), sheet::SpreadsheetErrorKind::FormulaNotComputed) << e.cell;
            ASSERT_NE(error.FormulaCell(), nullptr) << e.cell;
            EXPECT_EQ(error.FormulaCell()->sheet, doc.SheetName(sheet)) << e.cell;
            EXPECT_EQ(error.FormulaCell()->cell, e.cell);
            EXPECT_EQ(error.FormulaCell()->formula, e.value.text) << e.cell;
        }
    }
}

// A workbook that asks to be calculated on load because its results are out of date (every one 0): a
// formula the engine cannot compute has no result and is said; the others are computed.
TEST(XlsxFormulas, ResultsTheWorkbookSaysAreOutOfDateAreNoResults) {
    TempFolder folder;
    const auto doc = sheet::OpenXlsxDocument(MakeTeacherList(folder, "script"));
    ExpectCells(*doc, {{0, "F2", N(170)},
                       {0, "F3", N(130)},
                       {0, "F4", N(160)},
                       {0, "D3", N(70)},
                       {0, "H2", N(1)},
                       {0, "H3", N(1)}});
    ExpectSaid(*doc, 0,
               {{0, "G2", T("_xlfn.XLOOKUP(C2,班级!A:A,班级!B:B)")},
                {0, "G4", T("_xlfn.XLOOKUP(C4,班级!A:A,班级!B:B)")}});
}

// The program's own copy of a list whose lookup column holds the results the spreadsheet program
// computed: the copy asks to be calculated on load without saying its results are out of date, so it
// opens with the same values, and so does a copy of the copy.
TEST(XlsxFormulas, TheProgramsOwnCopyOpensWithTheResultsItKept) {
    TempFolder folder;
    const std::vector<Expected> list = {
        {0, "F2", N(170)},      {0, "F3", N(130)}, {0, "G2", T("王老师")}, {0, "G3", T("赵老师")},
        {0, "G4", T("王老师")}, {0, "H2", N(1)},   {0, "H4", N(1)},
    };
    std::string source = MakeTeacherList(folder, "saved");
    for (const char* name : {"copy.xlsx", "copy2.xlsx"}) {
        SCOPED_TRACE(name);
        const auto doc = sheet::OpenXlsxDocument(source);
        ExpectCells(*doc, list);
        doc->SetCellText(0, 1, 9, "班级"); // the class column the program writes
        doc->SetCellNumber(0, 2, 9, 3);
        ExpectCells(*doc, list);
        source = folder / name;
        doc->SaveTo(source);
        EXPECT_EQ(
            sheet_test::RunPython("import sys, zipfile, re\n"
                                  "book = zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml').decode()\n"
                                  "print(re.search('<calcPr[^>]*>', book).group(0))\n",
                                  {source}),
            "<calcPr calcId=\"0\"/>\n");
        const auto copy = sheet::OpenXlsxDocument(source);
        ExpectCells(*copy, list);
        ExpectCells(*copy, {{0, "I2", N(3)}});
    }
}

TEST(XlsxFormulas, AFormulaItCannotComputeWithoutAResultIsSaid) {
    TempFolder folder;
    const auto doc = sheet::OpenXlsxDocument(MakeList(folder, "plain.xlsx", "plain", "plain"));
    for (const char* cell : {"B3", "B4"}) {
        const std::optional<sheet::CellRef> at = sheet::ParseCellRef(cell);
        try {
            doc->Cell(1, at->row, at->column);
            ADD_FAILURE() << cell << " was read";
        } catch (const sheet::SpreadsheetError& e) {
            EXPECT_EQ(e.Kind(), sheet::SpreadsheetErrorKind::FormulaNotComputed);
            ASSERT_NE(e.FormulaCell(), nullptr);
            EXPECT_EQ(e.FormulaCell()->sheet, "班级 信息");
            EXPECT_EQ(e.FormulaCell()->cell, "B3");
            EXPECT_EQ(e.FormulaCell()->formula, "ZHUANHUAN(1)");
        }
    }
    ExpectCells(*doc, {{1, "B1", N(3)}}); // the rest of the sheet reads
}

// Array formulas without results (as a script writes them: the formula in its first cell, nothing in the
// others) are computed in every cell of their range.
TEST(XlsxFormulas, ArrayFormulasWithoutResultsAreComputedInEveryCellOfTheirRange) {
    TempFolder folder;
    const std::string path = folder / "array.xlsx";
    ASSERT_EQ(sheet_test::RunPython("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                                    "ws.append(['a', 1, 2])\nws.append(['b', 3, 4])\nws.append(['c', 5, 6])\n"
                                    "ws.formula_attributes['E1'] = {'t': 'array', 'ref': 'E1:E3'}\n"
                                    "ws['E1'] = '=B1:B3*C1:C3'\n"
                                    "ws.formula_attributes['F1'] = {'t': 'array', 'ref': 'F1'}\n"
                                    "ws['F1'] = '=SUM(B1:B3*C1:C3)'\n"
                                    "ws['G1'] = '={1,2,3}'\nwb.save(sys.argv[1])\n",
                                    {path}),
              "");
    const auto doc = sheet::OpenXlsxDocument(path);
    ExpectCells(*doc, {{0, "E1", N(2)},
                       {0, "E2", N(12)},
                       {0, "E3", N(30)},
                       {0, "F1", N(44)},
                       {0, "G1", N(1)}, // an array constant, not an array formula
                       {0, "E4", CellValue{}},
                       {0, "D2", CellValue{}},
                       {0, "C3", N(6)}});
}

// A save keeps every formula. A formula's stored result that a changed cell made out of date is
// replaced by what the formula now gives, and one that no changed cell reaches stays as it was, even out of
// date (F2's 999: the workbook does not ask to be calculated); a formula without a result gets the one the
// read computes.
TEST(XlsxFormulas, SavingKeepsFormulasAndWritesNoStaleResult) {
    TempFolder folder;
    const std::string path = MakeList(folder, "stored.xlsx", "shared", "stored");
    const std::string saved = folder / "saved.xlsx";
    const auto doc = sheet::OpenXlsxDocument(path);
    doc->SetCellNumber(0, 3, 3, 90); // 李四's Chinese score: 92 -> 90
    doc->SetCellText(0, 1, 11, "班级");
    doc->SaveTo(saved);

    const char kDump[] = R"py(
import sys, openpyxl
f = openpyxl.load_workbook(sys.argv[1])['成绩']
v = openpyxl.load_workbook(sys.argv[1], data_only=True)['成绩']
for c in ('F2', 'F3', 'F4', 'G3', 'H2'):
    print(c, f[c].value if not hasattr(f[c].value, 'text') else f[c].value.text, v[c].value)
)py";
    EXPECT_EQ(sheet_test::RunPython(kDump, {saved}),
              "F2 =SUM(C2:E2) 999\n"                   // no changed cell reaches it
              "F3 =SUM(C3:E3) 273\n"                   // 90 + 88 + 95 after the change
              "F4 =SUM(C4:E4) 138\n"                   // no result before: the one the read computes
              "G3 =ROUND(AVERAGE(C3:E3),1) 91\n"       // reached, and had no result: (90 + 88 + 95) / 3
              "H2 =IF(F2>=250,\"优\",\"良\") None\n"); // its empty text result stands
    ExpectCells(*sheet::OpenXlsxDocument(saved), {{0, "F3", N(273)}, {0, "G3", N(91)}, {1, "B3", N(7)}});
}

// The functions of newer sheets are computed under both names a file may give them, and the copy writes
// each formula as the file had it: the prefix of newer functions kept where it stood, none added.
TEST(XlsxFormulas, SavingKeepsTheNamesOfNewerFunctionsAsTheFileHadThem) {
    TempFolder folder;
    const std::string path = folder / "newer.xlsx";
    const std::string saved = folder / "saved.xlsx";
    ASSERT_EQ(sheet_test::RunPython(
                  "import sys, openpyxl\n"
                  "wb = openpyxl.Workbook()\n"
                  "ws = wb.active\n"
                  "ws.append([3, '=_xlfn.IFS(A1>2,\"高\",TRUE,\"低\")', '=_xlfn.RANK.AVG(A1,A$1:A$3)'])\n"
                  "ws.append([1, '=IFS(A2>2,\"高\",TRUE,\"低\")', '=_xlfn._xlws.MODE.SNGL(A1:A3)'])\n"
                  "ws.append([3, '=_XLFN.SWITCH(A3,3,\"三\")', '=DATEDIF(A2,A3,\"d\")'])\n"
                  "wb.save(sys.argv[1])\n",
                  {path}),
              "");
    const auto doc = sheet::OpenXlsxDocument(path);
    ExpectCells(*doc, {{0, "B1", T("高")},
                       {0, "C1", N(1.5)},
                       {0, "B2", T("低")},
                       {0, "C2", N(3)},
                       {0, "B3", T("三")},
                       {0, "C3", N(2)}});
    doc->SetCellText(0, 1, 4, "班级");
    doc->SaveTo(saved);
    EXPECT_EQ(
        sheet_test::RunPython("import sys, openpyxl\n"
                              "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                              "print('\\n'.join(ws[c].value for c in ('B1','C1','B2','C2','B3','C3')))\n",
                              {saved}),
        "=_xlfn.IFS(A1>2,\"高\",TRUE,\"低\")\n=_xlfn.RANK.AVG(A1,A$1:A$3)\n"
        "=IFS(A2>2,\"高\",TRUE,\"低\")\n=_xlfn._xlws.MODE.SNGL(A1:A3)\n"
        "=_XLFN.SWITCH(A3,3,\"三\")\n=DATEDIF(A2,A3,\"d\")\n");
    ExpectCells(*sheet::OpenXlsxDocument(saved), {{0, "B1", T("高")}, {0, "C1", N(1.5)}, {0, "C3", N(2)}});
}

// A copy keeps no result that a changed cell made out of date: the teacher of a student whose class
// number changed cannot be looked up again, and neither can what reads it; the copy says so rather than
// show the old teacher, and keeps the results that no change reached. So does the edited workbook itself.
TEST(XlsxFormulas, ACopyKeepsNoResultThatAChangedCellMadeOutOfDate) {
    TempFolder folder;
    const auto doc = sheet::OpenXlsxDocument(MakeTeacherList(folder, "saved"));
    ExpectCells(*doc, {{1, "C1", T("赵老师班")}});
    doc->SetCellNumber(0, 3, 3, 1);  // 李四 moves to class 1
    doc->SetCellNumber(0, 3, 4, 71); // and has one point more: the array formula over D2:D4 is reached
    // The array formula is computed again, and with it every cell of its range, before the save as after it.
    const auto check = [](const sheet::WorkbookDocument& book) {
        ExpectCells(book, {{0, "G2", T("王老师")},
                           {0, "G4", T("王老师")},
                           {0, "F3", N(131)},
                           {0, "C3", N(1)},
                           {0, "H2", N(1)},
                           {0, "H3", N(1)},
                           {0, "H4", N(1)}});
        ExpectSaid(book, 0, {{0, "G3", T("_xlfn.XLOOKUP(C3,班级!A:A,班级!B:B)")}});
        try {
            const CellValue value = book.Cell(1, 1, 3);
            ADD_FAILURE() << "班级!C1 was read as " << value.text;
        } catch (const sheet::SpreadsheetError& e) {
            EXPECT_EQ(e.Kind(), sheet::SpreadsheetErrorKind::FormulaNotComputed);
        }
    };
    check(*doc);
    doc->SaveTo(folder / "copy.xlsx");
    check(*doc);
    check(*sheet::OpenXlsxDocument(folder / "copy.xlsx"));
}

// A list that looks its scores up through a defined name (scores = 名单!$C$2:$C$4) and through INDIRECT,
// and once by a function the engine does not compute (XLOOKUP), as the spreadsheet program saves it: results
// stored, no request to calculate. sys.argv[2] "local" makes the name the sheet's own (localSheetId) and adds
// a workbook-wide one of the same name that names nothing the list holds.
const char kMakeNamedList[] = R"py(
import sys, re, zipfile, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '名单'
ws.append(['姓名', '性别', '分数', '查分', '引用', '班级', '新查分'])
rows = [('张三', '男', 85), ('李四', '女', 92), ('王五', '男', 78)]
for i, r in enumerate(rows, start=2):
    ws.append(list(r) + ['=VLOOKUP(C%d,scores,1,FALSE)' % i, '=INDIRECT("C"&ROW())+0', None,
                         '=_xlfn.XLOOKUP(C%d,scores,scores)' % i])
if sys.argv[2] == 'local':
    wb.defined_names.append(DefinedName('scores', attr_text='名单!$C$2:$C$4', localSheetId=0))
    wb.defined_names.append(DefinedName('Scores', attr_text='名单!$A$2:$A$4'))
else:
    wb.defined_names.append(DefinedName('scores', attr_text='名单!$C$2:$C$4'))
wb.save(sys.argv[1])
)py";

const char kStoreNamedListResults[] = R"py(
parts['xl/workbook.xml'] = parts['xl/workbook.xml'].replace(
    b'<calcPr calcId="124519" fullCalcOnLoad="1"/>', b'<calcPr calcId="191029"/>')
sheet = parts['xl/worksheets/sheet1.xml'].decode()
for i, r in enumerate(rows, start=2):
    for column in 'DEG':
        sheet = re.sub(r'(<c r="%s%d"[^>]*>)(<f>[^<]*</f>)<v></v>' % (column, i), r'\g<1>\g<2><v>%d</v>' % r[2],
                       sheet)
parts['xl/worksheets/sheet1.xml'] = sheet.encode()
)py";

// The stored results of a column, as the saved copy holds them.
const char kStoredResults[] = R"py(
import sys, zipfile, re
sheet = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()
print([re.search(r'<c r="%s"[^>]*>.*?</c>' % cell, sheet).group(0).count('<v>') for cell in sys.argv[2:]])
)py";

// A defined name that names an area reads as that area: the lookups through it are computed, and the
// class column written beside them does not reach them, so the copy keeps the result of the lookup the
// engine cannot compute. INDIRECT's reference is made from values, so a change may reach it: its result is
// computed again. The program reads its own copy back with every result.
TEST(XlsxFormulas, DefinedNamesAndIndirectReadTheirAreasAndTheCopyReadsBack) {
    for (const char* scope : {"global", "local"}) {
        SCOPED_TRACE(scope);
        TempFolder folder;
        const std::string path = folder / "named.xlsx";
        ASSERT_EQ(
            sheet_test::RunPython(WithPartsEdited(kMakeNamedList, kStoreNamedListResults), {path, scope}),
            "");
        const std::vector<Expected> list = {{0, "D2", N(85)}, {0, "D3", N(92)}, {0, "D4", N(78)},
                                            {0, "E2", N(85)}, {0, "E3", N(92)}, {0, "E4", N(78)}};
        const auto doc = sheet::OpenXlsxDocument(path);
        ExpectCells(*doc, list);
        doc->SetCellText(0, 1, 6, "班级");
        for (int row = 2; row <= 4; ++row) {
            doc->SetCellNumber(0, row, 6, row - 1);
        }
        doc->SaveTo(folder / "copy.xlsx");
        EXPECT_EQ(
            sheet_test::RunPython(kStoredResults, {folder / "copy.xlsx", "D2", "D4", "E2", "E4", "G2", "G4"}),
            "[1, 1, 1, 1, 1, 1]\n");
        const auto copy = sheet::OpenXlsxDocument(folder / "copy.xlsx");
        ExpectCells(*copy, list);
        ExpectCells(*copy, {{0, "F3", N(2)}, {0, "G2", N(85)}, {0, "G4", N(78)}});
    }
}

// Ranks over the whole score column, as XlsxWriter writes them (every result 0, calculation on load): each
// rank counts the scores above, and SUMPRODUCT also the heading, a text, as the spreadsheet program does.
TEST(XlsxFormulas, WholeColumnRanksAreComputed) {
    TempFolder folder;
    constexpr int kStudents = 40;
    const auto score = [](int row) { return (row * 7) % 13; };
    std::string sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>分数</t></is></c></row>";
    for (int row = 2; row <= kStudents + 1; ++row) {
        const std::string r = std::to_string(row);
        sheet += "<row r=\"" + r + "\"><c r=\"C" + r + "\"><v>" + std::to_string(score(row)) +
                 "</v></c><c r=\"D" + r + "\"><f>SUMPRODUCT((C:C&gt;C" + r +
                 ")*1)+1</f><v>0</v></c><c r=\"E" + r + "\"><f>COUNTIF(C:C,\"&gt;\"&amp;C" + r +
                 ")+1</f><v>0</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    const std::string path = folder / "ranks.xlsx";
    sheet_test::WriteSheetsPackage(path, 1, [&sheet](int) -> const std::string& { return sheet; });
    const std::string book = sheet_test::RunPython(
        "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nparts = {n: z.read(n) for n in "
        "z.namelist()}\n"
        "parts['xl/workbook.xml'] = parts['xl/workbook.xml'].replace(b'</workbook>',\n"
        "    b'<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>')\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as out:\n    for n, b in parts.items():\n"
        "        out.writestr(n, b)\n",
        {path});
    ASSERT_EQ(book, "");
    const auto doc = sheet::OpenXlsxDocument(path);
    for (int row = 2; row <= kStudents + 1; ++row) {
        int above = 0;
        for (int other = 2; other <= kStudents + 1; ++other) {
            above += score(other) > score(row) ? 1 : 0;
        }
        ExpectCells(*doc, {{0, ("D" + std::to_string(row)).c_str(), N(above + 2)},
                           {0, ("E" + std::to_string(row)).c_str(), N(above + 1)}});
    }
}

// Scores in A2:A4 (2, 3, 4), their doubles by one array formula over B2:B4, and C3 =B3+1, C4 =A4+1, as the
// spreadsheet program saves them with their results (B 4, 6, 8; C3 7, C4 5). A changed score reaches the
// array formula, and with it every cell of its range: so C3, which reads one of them.
const char kMakeArrayList[] = R"py(
import sys, re, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['分数', '两倍', '加一'])
for v in (2, 3, 4):
    ws.append([v])
ws.formula_attributes['B2'] = {'t': 'array', 'ref': 'B2:B4'}
ws['B2'] = '=A2:A4*2'
ws['C3'] = '=B3+1'
ws['C4'] = '=A4+1'
wb.save(sys.argv[1])
)py";

const char kStoreArrayListResults[] = R"py(
parts['xl/workbook.xml'] = parts['xl/workbook.xml'].replace(
    b'<calcPr calcId="124519" fullCalcOnLoad="1"/>', b'<calcPr calcId="191029"/>')
sheet = parts['xl/worksheets/sheet1.xml'].decode()
sheet = re.sub(r'(<c r="B2"[^>]*>)(<f[^>]*>[^<]*</f>)<v\s*/?>(</v>)?', r'\1\2<v>4</v>', sheet)
for cell, result in (('C3', 7), ('C4', 5)):
    sheet = re.sub(r'(<c r="%s"[^>]*>)(<f>[^<]*</f>)<v\s*/?>(</v>)?' % cell, r'\1\2<v>%d</v>' % result, sheet)
sheet = sheet.replace('<c r="C3"', '<c r="B3"><v>6</v></c><c r="C3"').replace('<c r="C4"', '<c r="B4"><v>8</v></c><c r="C4"')
assert sheet.count('<v>') == 8, sheet
parts['xl/worksheets/sheet1.xml'] = sheet.encode()
)py";

TEST(XlsxFormulas, AFormulaThatReadsACellOfAnArrayFormulasRangeIsReachedByTheArraysInputs) {
    TempFolder folder;
    const std::string path = folder / "array.xlsx";
    ASSERT_EQ(sheet_test::RunPython(WithPartsEdited(kMakeArrayList, kStoreArrayListResults), {path}), "");
    const auto doc = sheet::OpenXlsxDocument(path);
    ExpectCells(*doc, {{0, "B3", N(6)}, {0, "C3", N(7)}});
    doc->SetCellNumber(0, 3, 1, 10); // A3: 3 -> 10
    // B3 and C3 are computed again (20 and 21) or, where the engine cannot, said; never their old results.
    const auto expectNew = [](const sheet::WorkbookDocument& book, const char* cell, double now) {
        const std::optional<sheet::CellRef> at = sheet::ParseCellRef(cell);
        try {
            const CellValue value = book.Cell(0, at->row, at->column);
            EXPECT_TRUE(value.type == CellValue::Type::Number && value.number == now)
                << cell << " " << value.number;
        } catch (const sheet::SpreadsheetError& e) {
            EXPECT_EQ(e.Kind(), sheet::SpreadsheetErrorKind::FormulaNotComputed) << cell;
        }
    };
    expectNew(*doc, "B3", 20);
    expectNew(*doc, "C3", 21);
    doc->SaveTo(folder / "copy.xlsx");
    const auto copy = sheet::OpenXlsxDocument(folder / "copy.xlsx");
    expectNew(*copy, "B3", 20);
    expectNew(*copy, "C3", 21);
    ExpectCells(*copy, {{0, "C4", N(5)}});
    // The copy keeps no result of C3 but the one it now gives, and C4's as it was.
    const std::string stored = sheet_test::RunPython(
        "import sys, zipfile, re\n"
        "sheet = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
        "for cell in ('C3', 'C4'):\n"
        "    v = re.search(r'<c r=\"%s\"[^>]*>.*?</c>' % cell, sheet).group(0)\n"
        "    print(cell, re.search('<v>([^<]*)</v>', v).group(1) if '<v>' in v else None)\n",
        {folder / "copy.xlsx"});
    EXPECT_TRUE(stored == "C3 None\nC4 5\n" || stored == "C3 21\nC4 5\n") << stored;
}

} // namespace
