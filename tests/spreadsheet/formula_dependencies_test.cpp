// Which formulas may read a changed cell: the references of formulas the calculator cannot compute, and
// the reach of a change through chains of formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "spreadsheet/formula/calculation/formula_dependencies.h"
#include "spreadsheet/formula/parse/formula_names.h"
#include "spreadsheet/formula/parse/formula_parser.h"

namespace {

using sheet::formula::Area;
using sheet::formula::ChangedCells;
using sheet::formula::FormulaReads;
using sheet::formula::FormulaReferences;
using sheet::formula::MayReadChangedCells;

int Sheets(std::string_view name) {
    return name == "班级" ? 1 : -1;
}

std::string Show(const std::optional<std::vector<Area>>& areas) {
    if (!areas) {
        return "any";
    }
    std::string text;
    for (const Area& a : *areas) {
        text += (text.empty() ? "" : " ") + std::to_string(a.sheet) + ":" + std::to_string(a.row) + "," +
                std::to_string(a.column) + "+" + std::to_string(a.rows) + "x" + std::to_string(a.columns);
    }
    return text;
}

TEST(FormulaDependencies, ReferencesOfFormulasTheCalculatorDoesNotCompute) {
    const struct {
        const char* formula;
        const char* areas;
    } cases[] = {
        {"VLOOKUP(C2,班级!A:B,2,FALSE)", "0:2,3+1x1 1:1,1+1048576x2"},
        {"KURT(C2:D2)+1", "0:2,3+1x2"},
        {"{D2:D4*0+1}", "0:2,4+3x1"},
        {"STDEV(1,2)", ""},
        {"INDIRECT(\"A\"&B2)", "any"},
        {"OFFSET(A1,1,1)", "any"},
        {"VLOOKUP(C2,Teachers,2)", "any"}, // a defined name
        {"SUM([1]Sheet1!A1)", "any"},
        {"SUM({1,2})", ""}, // an array constant reads no cell
        {"LOOKUP(C2,{0,60,75,90},{\"不及格\",\"及格\",\"良好\",\"优秀\"})", "0:2,3+1x1"},
        {"{SUMPRODUCT(C2:D2*{1;2})}", "0:2,3+1x2"},
        {"VLOOKUP(A2,A:F,6,FALSE())", "0:2,1+1x1 0:1,1+1048576x6"},
        {"Nowhere!A1", "any"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(FormulaReferences(c.formula, 0, Sheets)), c.areas) << c.formula;
    }
}

// A defined name that stands for a fixed area reads that area; the sheet's own name comes before the
// workbook's. Any other name may stand for anything.
TEST(FormulaDependencies, DefinedNamesReadTheirAreas) {
    sheet::formula::DefinedNames names;
    names.Add("Teachers", -1, "班级!$A$1:$B$9");
    names.Add("Scores", 1, "'班级'!$C:$C");
    names.Add("scores", -1, "班级!$D$1");
    names.Add("Here", -1, "班级!A1");
    names.Add("Rate", -1, "0.5");
    const struct {
        const char* formula;
        int sheet;
        const char* areas;
    } cases[] = {
        {"VLOOKUP(C2,Teachers,2)", 0, "0:2,3+1x1 1:1,1+9x2"},
        {"XLOOKUP(C2,teachers,Teachers)", 0, "0:2,3+1x1 1:1,1+9x2 1:1,1+9x2"},
        {"SUM(Scores)", 1, "1:1,3+1048576x1"},
        {"SUM(Scores)", 0, "1:1,4+1x1"},
        {"SUM(Here)", 0, "any"},
        {"C2*Rate", 0, "any"},
        {"C2*Nothing", 0, "any"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(FormulaReferences(c.formula, c.sheet, Sheets, &names)), c.areas) << c.formula;
    }
}

TEST(FormulaDependencies, AChangeReachesTheFormulasThatReadItThroughOthers) {
    ChangedCells changed;
    changed.Add(0, 3, 3); // C3
    changed.Add(0, 5, 3); // C5: C3 to C5 count as changed
    const auto area = [](int sheet, int row, int column, int rows = 1, int columns = 1) {
        return Area{sheet, row, column, rows, columns};
    };
    const std::vector<FormulaReads> formulas = {
        {0, 2, 7, std::vector<Area>{area(0, 2, 3)}},              // reads C2: not reached
        {0, 4, 7, std::vector<Area>{area(0, 4, 3)}},              // reads C4, inside the span
        {0, 2, 8, std::vector<Area>{area(0, 4, 7)}},              // reads G4, which reads C4
        {0, 2, 9, std::vector<Area>{area(1, 1, 3, 1048576, 1)}},  // another sheet's column C
        {0, 2, 10, std::nullopt},                                 // references unknown
        {0, 2, 11, std::vector<Area>{area(0, 1, 1, 1, 16384)}},   // row 1 only
        {0, 2, 12, std::vector<Area>{area(0, 1, 1, 1048576, 3)}}, // columns A to C
    };
    EXPECT_EQ(MayReadChangedCells(formulas, changed),
              (std::vector<bool>{false, true, true, false, true, false, true}));
    EXPECT_EQ(MayReadChangedCells(formulas, ChangedCells()), std::vector<bool>(formulas.size(), false));
}

// A chain that runs up the list (each row reads the row below) is followed one link a pass; past the
// last pass every formula not yet reached counts as reached, never as out of reach.
TEST(FormulaDependencies, ALongChainAgainstTheListsOrderCountsAsReached) {
    ChangedCells changed;
    changed.Add(0, 500, 1);
    std::vector<FormulaReads> formulas;
    for (int row = 1; row < 500; ++row) {
        formulas.push_back({0, row, 2, std::vector<Area>{Area{0, row + 1, row == 499 ? 1 : 2, 1, 1}}});
    }
    formulas.push_back({0, 1, 3, std::vector<Area>{Area{0, 600, 1, 1, 1}}}); // reads nothing changed
    const std::vector<bool> reached = MayReadChangedCells(formulas, changed);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), true), 500);
}

} // namespace
