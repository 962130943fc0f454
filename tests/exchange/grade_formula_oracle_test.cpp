// The formula idioms of school grade sheets, computed by the engine and compared cell by cell with what
// LibreOffice computed for the same workbook (tools/fixtures/make_grade_formula_fixtures.py: a class list of
// 60 students, one idiom per column; grade_formulas_expected.tsv holds every cell's value, and a note where
// the spreadsheet program the lists come from documents another value than LibreOffice's).
//
// The workbook is read two ways through the automation objects, as the readers read a list:
// - as a script writes it, without any result, so that every formula is computed;
// - as the program's own copy of the version LibreOffice saved with its results: the list is read, its
//   classes are written by the result writer, and the copy, which asks to be calculated on load, is read
//   back, so that every formula is computed again.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "automation_workbook.h"
#include "exchange/excel_automation.h"
#include "exchange/list_readers.h"
#include "exchange/result_export.h"
#include "exchange_test_env.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "spreadsheet/formula/functions/formula_dates.h"
#include "spreadsheet/zip/zip_package.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::Fixture;

constexpr int kStudents = 60;

struct Expected {
    char type = 0; // n number, s text, b boolean, e error
    std::string value;
    std::string note;
};

// "sheet!cell" -> the value LibreOffice computed (or the one the note gives instead). The formulas are
// computed on the day LibreOffice took as TODAY.
std::map<std::string, Expected> ReadExpected() {
    std::ifstream in(Fixture("grade_formulas_expected.tsv"));
    std::map<std::string, Expected> expected;
    std::string line;
    constexpr std::string_view kToday = "# today\t";
    while (std::getline(in, line)) {
        if (line.starts_with(kToday))
            sheet::formula::SetLocalDateForTesting(std::stod(line.substr(kToday.size())));
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        fields.resize(4);
        expected[fields[0]] = Expected{fields[1].empty() ? '?' : fields[1][0], fields[2], fields[3]};
    }
    return expected;
}

// The column letters of a 1-based column.
std::string ColumnName(long column) {
    std::string name;
    for (; column > 0; column = (column - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    return name;
}

std::string Shown(const VARIANT& value) {
    switch (value.vt) {
    case VT_EMPTY:
        return "(empty)";
    case VT_R8: {
        std::ostringstream out;
        out.precision(17);
        out << value.dblVal;
        return out.str();
    }
    case VT_BSTR:
        return "\"" + platform::CodePageToUtf8(value.bstrVal) + "\"";
    case VT_BOOL:
        return value.boolVal ? "TRUE" : "FALSE";
    case VT_ERROR:
        return "error " + std::to_string(value.scode & 0xFFFF);
    default:
        return "type " + std::to_string(value.vt);
    }
}

// Numbers agree to the 15 significant digits both programs keep; LibreOffice stores no more.
bool Same(const VARIANT& value, const Expected& expected) {
    switch (expected.type) {
    case 'n': {
        if (value.vt != VT_R8)
            return false;
        const double want = std::stod(expected.value);
        return std::fabs(value.dblVal - want) <= 1e-13 * std::max(std::fabs(want), 1.0);
    }
    case 's':
        return value.vt == VT_BSTR && value.bstrVal == Cp(expected.value.c_str());
    case 'b':
        return value.vt == VT_BOOL && (value.boolVal != 0) == (expected.value == "1");
    case 'e':
        return value.vt == VT_ERROR;
    default:
        return value.vt == VT_EMPTY;
    }
}

// A cell that reads otherwise than expected, or that cannot be read.
struct Mismatch {
    std::string cell;
    std::string got;
    std::string want;
};

// Reads every cell of each sheet's used range of the workbook through the automation objects and gives
// the cells that differ from the expected ones, by sheet and column header ("成绩 中国式排名"), leaving out
// the columns from skipColumn on of the first sheet.
std::map<std::string, std::vector<Mismatch>>
Compare(const std::string& path, const std::map<std::string, Expected>& expected, long skipColumn = 0) {
    std::map<std::string, std::vector<Mismatch>> mismatches;
    test_automation::OpenedWorkbook book(path);
    for (short index = 1; index <= book.sheets.GetCount(); ++index) {
        CExcelWorksheet sheet;
        sheet.AttachDispatch(book.sheets.GetItem(VariantI2(index)));
        const std::string name = platform::CodePageToUtf8(sheet.GetName());
        CExcelRange used, rows, columns, cells;
        used.AttachDispatch(sheet.GetUsedRange());
        rows.AttachDispatch(used.GetRows());
        columns.AttachDispatch(used.GetColumns());
        cells.AttachDispatch(sheet.GetCells());
        const long lastRow = used.GetRow() + rows.GetCount() - 1;
        const long lastColumn = used.GetColumn() + columns.GetCount() - 1;
        std::map<long, std::string> headers;
        for (long column = 1; column <= lastColumn; ++column) {
            if (index == 1 && skipColumn > 0 && column >= skipColumn)
                break;
            for (long row = 1; row <= lastRow; ++row) {
                const std::string cell = ColumnName(column) + std::to_string(row);
                const auto found = expected.find(name + "!" + cell);
                const Expected want = found != expected.end() ? found->second : Expected{};
                if (row == 1)
                    headers[column] = want.value;
                std::string got;
                try {
                    VARIANT item = cells.GetItem(VariantI4(row), VariantI4(column));
                    CExcelRange range;
                    range.AttachDispatch(item.pdispVal);
                    const VARIANT value = range.GetValue2();
                    if (Same(value, want))
                        continue;
                    got = Shown(value);
                } catch (const std::exception& e) {
                    got = std::string("not read: ") + e.what();
                }
                mismatches[name + " " + headers[column]].push_back(
                    {cell, got, std::string(1, want.type ? want.type : '-') + " " + want.value});
            }
        }
    }
    book.Close();
    return mismatches;
}

void ExpectNoMismatch(const std::map<std::string, std::vector<Mismatch>>& mismatches) {
    for (const auto& [column, cells] : mismatches) {
        std::string shown;
        for (std::size_t i = 0; i < cells.size() && i < 3; ++i)
            shown += "\n  " + cells[i].cell + ": " + cells[i].got + ", expected " + cells[i].want;
        ADD_FAILURE() << column << ": " << cells.size() << " cells differ" << shown;
    }
}

// Each test computes TODAY on the fixture's day, and the tests after it on the system's.
class GradeFormulaOracle : public ExchangeTest {
protected:
    void TearDown() override {
        sheet::formula::SetLocalDateForTesting(std::nullopt);
        ExchangeTest::TearDown();
    }
};

TEST_F(GradeFormulaOracle, AListWrittenWithoutResultsReadsAsTheSpreadsheetComputesIt) {
    const std::map<std::string, Expected> expected = ReadExpected();
    ASSERT_GT(expected.size(), 2000u);
    ExpectNoMismatch(Compare(CopyFixture("grade_formulas.xlsx"), expected));
}

TEST_F(GradeFormulaOracle, TheProgramsCopyOfTheSavedListReadsAsTheSpreadsheetComputesIt) {
    const std::map<std::string, Expected> expected = ReadExpected();
    const std::string list = CopyFixture("grade_formulas_libreoffice.xlsx");
    ui.sheetAnswer = 0; // 成绩 of the two sheets
    ASSERT_EQ(ReadExcelList(list), 0);
    ASSERT_EQ(thePlacementModel.m_nStudentCount, kStudents);
    // Every student in class 1 + (student % 4).
    thePlacementModel.m_studentRows.RemoveAll();
    thePlacementModel.m_classNumbers.RemoveAll();
    thePlacementModel.m_classOf.clear();
    for (int s = 0; s < kStudents; ++s) {
        thePlacementModel.m_studentRows.Add(s);
        thePlacementModel.m_classOf.push_back(s % 4);
    }
    for (int c = 1; c <= 4; ++c)
        thePlacementModel.m_classNumbers.Add(c);
    thePlacementModel.m_nHasResult = 1;
    const std::string copy = Path("copy.xlsx");
    ASSERT_EQ(DispatchResultExport(nullptr, copy), 0);
    const sheet::ZipReader zip(exchange_test::ReadBytes(copy));
    EXPECT_NE(zip.Read(zip.Find("xl/workbook.xml")).find("calcId=\"0\""), std::string::npos)
        << "the copy asks to be calculated on load";

    // The class column follows the list's last column (CO, the 93rd).
    constexpr long kClassColumn = 94;
    ExpectNoMismatch(Compare(copy, expected, kClassColumn));
}

} // namespace
