// TEXT of any number in the formats the engine reads, dates shown as text, and the date functions, as the
// spreadsheet program computes them. Where LibreOffice gives another value, the row says so.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cell_values.h"
#include "memory_workbook.h"
#include "spreadsheet/formula/calculation/formula_calculator.h"
#include "spreadsheet/formula/functions/formula_dates.h"

namespace {

using sheet::CellValue;
using namespace sheet_test;

struct Row {
    std::string formula;
    std::optional<CellValue> expected; // nullopt: told as not computed
};

// The formula computed alone in a workbook: its value, or nullopt when the calculator tells it as not
// computed. Any other failure fails the test.
std::optional<CellValue> Compute(const std::string& formula) {
    MemoryWorkbook book({"成绩"});
    book.Formula(0, "B2", formula);
    sheet::FormulaCalculator calculator(book);
    try {
        return calculator.Value(0, 2, 2);
    } catch (const sheet::SpreadsheetError& e) {
        EXPECT_EQ(e.Kind(), sheet::SpreadsheetErrorKind::FormulaNotComputed) << formula << ": " << e.what();
        return std::nullopt;
    } catch (const std::exception& e) {
        ADD_FAILURE() << formula << " fails the read: " << e.what();
        return std::nullopt;
    }
}

void ExpectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const std::optional<CellValue> value = Compute(row.formula);
        if (!row.expected) {
            EXPECT_FALSE(value) << row.formula << " gives " << Show(*value) << ", expected not computed";
        } else if (!value) {
            ADD_FAILURE() << row.formula << " is not computed, expected " << Show(*row.expected);
        } else {
            EXPECT_TRUE(Same(*value, *row.expected))
                << row.formula << " gives " << Show(*value) << ", expected " << Show(*row.expected);
        }
    }
}

std::string Zeros(std::size_t count) {
    return std::string(count, '0');
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Every number a cell can hold by every format kind: 15 significant digits shown, zeros after them, as
// LibreOffice shows them too; scientific notation is not computed.
TEST(FormulaText, AnyNumberInAnyFormatIsShownOrToldNeverFailsTheRead) {
    const std::string textSection = "\"0.0;(0.0);\"\"零\"\";\"\"文\"\"@\"";
    const std::string max = "179769313486232" + Zeros(294);
    const std::vector<Row> rows = {
        {"TEXT(0,\"0\")", T("0")},
        {"TEXT(0,\"0.000\")", T("0.000")},
        {"TEXT(0,\"0%\")", T("0%")},
        {"TEXT(0,\"#,##0\")", T("0")},
        {"TEXT(0,\"0.00E+00\")", std::nullopt},
        {"TEXT(0," + textSection + ")", T("零")},
        {"TEXT(-0,\"0.000\")", T("0.000")},
        {"TEXT(-0," + textSection + ")", T("零")},
        // The smallest subnormal number: LibreOffice gives #VALUE! in every format.
        {"TEXT(4.9406564584124654E-324,\"0\")", T("0")},
        {"TEXT(4.9406564584124654E-324,\"0.000\")", T("0.000")},
        {"TEXT(4.9406564584124654E-324,\"0%\")", T("0%")},
        {"TEXT(4.9406564584124654E-324," + textSection + ")", T("0.0")},
        {"TEXT(1E-300,\"0.000\")", T("0.000")},
        {"TEXT(1E-300,\"#,##0\")", T("0")},
        {"TEXT(1E-300," + textSection + ")", T("0.0")},
        {"TEXT(0.0005,\"0.000\")", T("0.001")},
        {"TEXT(0.0004999,\"0.000\")", T("0.000")},
        {"TEXT(0.5,\"0\")", T("1")},
        {"TEXT(9.9996,\"0.000\")", T("10.000")},
        {"TEXT(-2.5,\"0\")", T("-3")},
        {"TEXT(-2.5,\"0.000\")", T("-2.500")},
        {"TEXT(-2.5,\"0%\")", T("-250%")},
        {"TEXT(-2.5," + textSection + ")", T("(2.5)")},
        {"TEXT(1E+300,\"0\")", T("1" + Zeros(300))},
        {"TEXT(1E+300,\"0.000\")", T("1" + Zeros(300) + ".000")},
        {"TEXT(1E+300,\"0%\")", T("1" + Zeros(302) + "%")},
        {"TEXT(1E+300,\"#,##0\")", T("1" + Repeated(",000", 100))},
        {"TEXT(1E+300,\"0.00E+00\")", std::nullopt},
        {"TEXT(-1E+300,\"0.000\")", T("-1" + Zeros(300) + ".000")},
        {"TEXT(-1E+300," + textSection + ")", T("(1" + Zeros(300) + ".0)")},
        {"TEXT(1E+307,\"0.000\")", T("1" + Zeros(307) + ".000")},
        {"TEXT(1E+307,\"0%\")", std::nullopt}, // beyond the largest number: LibreOffice shows an error
        {"TEXT(1E+306,\"0%\")", T("1" + Zeros(308) + "%")},
        {"TEXT(1E+308,\"0,\")", T("1" + Zeros(305))},
        {"TEXT(9.99E+307,\"0\")", T("999" + Zeros(305))},
        {"TEXT(9.99E+307,\"0%\")", std::nullopt},
        {"TEXT(9.99E+307,\"#,##0\")", T("99,900" + Repeated(",000", 101))},
        {"TEXT(1.7976931348623157E+308,\"0\")", T(max)},
        {"TEXT(1.7976931348623157E+308,\"0.000\")", T(max + ".000")},
        {"TEXT(1.7976931348623157E+308,\"0%\")", std::nullopt},
        {"TEXT(1.7976931348623157E+308,\"#,##0\")", T("179,769,313,486,232" + Repeated(",000", 98))},
        {"TEXT(-1.7976931348623157E+308,\"0\")", T("-" + max)},
        {"TEXT(-1.7976931348623157E+308," + textSection + ")", T("(" + max + ".0)")},
    };
    ExpectRows(rows);
}

// A date shown as text, in the 1900 date system of the spreadsheet program: serial 60 is the 29 February
// 1900 it holds, 0 the 0 January 1900 (LibreOffice shows the days before March 1900 a day earlier:
// 1900-02-28 for 60, 1899-12-30 for 0).
TEST(FormulaText, DatesShowAsTheSpreadsheetShowsThem) {
    const std::vector<Row> rows = {
        {"TEXT(DATE(2008,3,15),\"yyyy-mm-dd\")", T("2008-03-15")},
        {"TEXT(DATE(2008,3,5),\"yyyy年m月d日\")", T("2008年3月5日")},
        {"TEXT(DATE(2008,3,5),\"yyyy/m/d\")", T("2008/3/5")},
        {"TEXT(DATE(2008,3,5),\"m月d日\")", T("3月5日")},
        {"TEXT(DATE(2008,3,5),\"YY-M-D\")", T("08-3-5")},
        {"TEXT(DATE(2008,11,25),\"yy/mm/dd\")", T("08/11/25")},
        {"TEXT(DATE(2008,3,5),\"[$-804]yyyy\"\"年\"\"m\"\"月\"\"d\"\"日\"\"\")", T("2008年3月5日")},
        {"TEXT(DATE(2008,3,5),\"yyyy\\-mm\")", T("2008-03")},
        {"TEXT(45000.75,\"yyyy-mm-dd\")", T("2023-03-15")},
        {"TEXT(\"2024-09-01\",\"yyyy年m月d日\")", T("2024年9月1日")},
        {"TEXT(61,\"yyyy-mm-dd\")", T("1900-03-01")},
        {"TEXT(60,\"yyyy-mm-dd\")", T("1900-02-29")},
        {"TEXT(59,\"yyyy-mm-dd\")", T("1900-02-28")},
        {"TEXT(1,\"yyyy-mm-dd\")", T("1900-01-01")},
        {"TEXT(0,\"yyyy-mm-dd\")", T("1900-01-00")},
        {"TEXT(2958465.9,\"yyyy-mm-dd\")", T("9999-12-31")},
        // No date to show (LibreOffice shows 1899-12-29 and 10000-01-01), or parts it does not compute.
        {"TEXT(-1,\"yyyy-mm-dd\")", std::nullopt},
        {"TEXT(2958466,\"yyyy-mm-dd\")", std::nullopt},
        {"TEXT(DATE(2008,3,5),\"mmm d\")", std::nullopt},
        {"TEXT(DATE(2008,3,5),\"dddd\")", std::nullopt},
        {"TEXT(DATE(2008,3,5),\"yyyy-mm-dd hh:mm\")", std::nullopt},
        {"TEXT(DATE(2008,3,5),\"yyyy 0\")", std::nullopt},
    };
    ExpectRows(rows);
}

// WEEKDAY, EDATE, EOMONTH and DATEVALUE as LibreOffice computes them, but for a serial number out of the
// date range and a WEEKDAY type it does not know: #NUM! as the spreadsheet program documents (LibreOffice
// counts before 1900 and past 9999, and gives #VALUE! for the type).
TEST(FormulaDates, DateFunctionsComputeInThe1900DateSystem) {
    const std::vector<Row> rows = {
        {"WEEKDAY(DATE(2024,9,1))", N(1)}, // a Sunday
        {"WEEKDAY(DATE(2024,9,1),2)", N(7)},
        {"WEEKDAY(DATE(2024,9,1),3)", N(6)},
        {"WEEKDAY(DATE(2024,9,1),11)", N(7)},
        {"WEEKDAY(DATE(2024,9,1),12)", N(6)},
        {"WEEKDAY(DATE(2024,9,1),16)", N(2)},
        {"WEEKDAY(DATE(2024,9,1),17)", N(1)},
        {"WEEKDAY(45536.9)", N(1)},
        {"WEEKDAY(\"2024-09-02\")", N(2)},
        {"WEEKDAY(0)", N(7)},
        {"WEEKDAY(1)", N(1)},
        {"WEEKDAY(61)", N(5)},
        {"WEEKDAY(DATE(2024,9,1),4)", E(kNum)},
        {"WEEKDAY(-1)", E(kNum)},
        {"WEEKDAY(\"x\")", E(kValue)},
        {"EDATE(DATE(2024,1,31),1)", N(45351)}, // 2024-02-29
        {"EDATE(DATE(2024,3,31),-1)", N(45351)},
        {"EDATE(DATE(2023,1,31),1)", N(44985)}, // 2023-02-28
        {"EDATE(DATE(2024,1,15),-12)", N(44941)},
        {"EDATE(DATE(2024,1,15),2.9)", N(45366)},
        {"EDATE(DATE(1900,1,31),1)", N(60)}, // the 29 February 1900
        {"EDATE(DATE(9999,12,1),1)", E(kNum)},
        {"EDATE(-1,1)", E(kNum)},
        {"EDATE(DATE(2024,1,15),1E+300)", E(kNum)},
        {"EOMONTH(DATE(2024,1,15),1)", N(45351)},
        {"EOMONTH(DATE(2023,1,15),1)", N(44985)},
        {"EOMONTH(DATE(2024,1,15),-1)", N(45291)},
        {"EOMONTH(DATE(2024,1,15),0)", N(45322)},
        {"EOMONTH(DATE(1900,1,10),1)", N(60)},
        {"EOMONTH(DATE(1900,3,10),-1)", N(60)},
        {"EOMONTH(DATE(9999,12,1),1)", E(kNum)},
        {"DATEVALUE(\"2024-09-01\")", N(45536)},
        {"DATEVALUE(\" 2024-09-01 08:30\")", N(45536)},
        {"DATEVALUE(\"1900-03-01\")", N(61)},
        {"DATEVALUE(\"1900-02-28\")", N(59)}, // LibreOffice: 60
        {"DATEVALUE(\"8:30\")", E(kValue)},
        {"DATEVALUE(\"45000\")", E(kValue)},
        {"DATEVALUE(\"abc\")", E(kValue)},
        {"DATEVALUE(45000)", E(kValue)},
        {"DATEVALUE(1/0)", E(kDiv0)},
        // Read by the language settings in the spreadsheet program (LibreOffice: #VALUE!).
        {"DATEVALUE(\"2024/9/1\")", std::nullopt},
    };
    ExpectRows(rows);
}

// NOW is the moment the calculation first takes, TODAY its date: the same for every formula of it.
TEST(FormulaDates, NowStaysOneMomentForAWholeCalculation) {
    MemoryWorkbook book({"成绩"});
    book.Formula(0, "A1", "NOW()");
    book.Formula(0, "A2", "TODAY()");
    book.Formula(0, "A3", "NOW()-TODAY()");
    sheet::formula::SetLocalDateForTesting(45536.75); // 2024-09-01 18:00
    sheet::FormulaCalculator calculator(book);
    EXPECT_TRUE(Same(calculator.Value(0, 1, 1), N(45536.75)));
    sheet::formula::SetLocalDateForTesting(45537.25); // the next morning
    EXPECT_TRUE(Same(calculator.Value(0, 2, 1), N(45536)));
    EXPECT_TRUE(Same(calculator.Value(0, 3, 1), N(0.75)));
    sheet::FormulaCalculator next(book);
    EXPECT_TRUE(Same(next.Value(0, 1, 1), N(45537.25)));
    sheet::formula::SetLocalDateForTesting(std::nullopt);
    sheet::FormulaCalculator system(book);
    const double now = system.Value(0, 1, 1).number;
    EXPECT_GT(now, 45536); // the system's moment, whenever the test runs
    EXPECT_LT(system.Value(0, 3, 1).number, 1);
}

} // namespace
