#include <gtest/gtest.h>

#include "spreadsheet/formula/parse/formula_shown.h"

namespace {

// A formula shows without the prefixes a file puts before newer functions, in any case and nested; texts
// in quotes, quoted sheet names and names that merely hold the prefix stay as they are.
TEST(FormulaAsShown, DropsTheFilesPrefixesOfNewerFunctions) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"_xlfn.RANK.AVG(I2,$I$2:$I$61)", "RANK.AVG(I2,$I$2:$I$61)"},
        {"_xlfn._xlws.FILTER(A:A,B:B>1)", "FILTER(A:A,B:B>1)"},
        {"_XLFN.IFS(A1>1,1,TRUE,_xlfn.SWITCH(B1,1,\"a\"))", "IFS(A1>1,1,TRUE,SWITCH(B1,1,\"a\"))"},
        {"-_xlfn.STDEV.S(B2:B5)", "-STDEV.S(B2:B5)"},
        {"\"_xlfn.IFS(\"&A1", "\"_xlfn.IFS(\"&A1"},
        {"\"a\"\"_xlfn.x\"&_xlfn.T(A1)", "\"a\"\"_xlfn.x\"&T(A1)"},
        {"'_xlfn.表'!A1+'it''s _xlfn.'!B2", "'_xlfn.表'!A1+'it''s _xlfn.'!B2"},
        {"my_xlfn.x+成绩_xlfn.y", "my_xlfn.x+成绩_xlfn.y"},
        {"SUM(A1:A3)", "SUM(A1:A3)"},
        {"_xlfn.", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sheet::formula::FormulaAsShown(c.stored), c.shown) << c.stored;
    }
}

} // namespace
