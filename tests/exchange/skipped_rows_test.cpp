#include "exchange/skipped_rows.h"

#include <gtest/gtest.h>

#include "exchange/list_rules.h"
#include "exchange_test_env.h"

namespace {

using exchange_test::Cp;

// Rows with the same reasons one after the other share one run; a gap or other reasons start a new
// one. Every row keeps its own number and report text.
TEST(SkippedRows, RowsAndTextsOfRuns) {
    CSkippedRows rows;
    const unsigned both = CSkippedRows::kNoName | CSkippedRows::kBadSex;
    rows.Add(2, both);
    rows.Add(3, both);
    rows.Add(4, CSkippedRows::kBadSex);
    rows.Add(7, CSkippedRows::kBadSex);
    rows.Add(8, CSkippedRows::kBadSex | CSkippedRows::kBadAvoidClasses);
    EXPECT_EQ(rows.GetSize(), 5);
    EXPECT_EQ(rows.RunCount(), 4);
    const struct {
        int index;
        int row;
        std::string text;
    } cases[] = {
        {0, 2, Cp("第2行:没有姓名;性别不正确")},
        {1, 3, Cp("第3行:没有姓名;性别不正确")},
        {2, 4, Cp("第4行:性别不正确")},
        {3, 7, Cp("第7行:性别不正确")},
        {4, 8, Cp("第8行:性别不正确;\"不去的班级\"只能包含整数,如果有多个,用\";\"或\",\"分隔")},
        {5, 0, ""},
        {-1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(rows.RowAt(c.index), c.row);
        EXPECT_EQ(rows.TextAt(c.index), c.text);
    }
}

// A list of nothing but empty lines keeps one run for all of them, however many there are, and still
// reports the last one by its own number.
TEST(SkippedRows, EmptyLinesCostOneRunWhateverTheirNumber) {
    for (int lines : {10, 100000}) {
        SCOPED_TRACE(lines);
        CListReadState state;
        for (const char* cell : {"姓名", "性别"})
            state.AddHeaderCell(Cp(cell));
        for (int row = 2; row < lines + 2; ++row)
            EXPECT_EQ(state.CheckRow(row, RowCheckCells{}), "Y");
        EXPECT_EQ(state.skipped.GetSize(), lines);
        EXPECT_EQ(state.skipped.RunCount(), 1);
        EXPECT_EQ(state.skipped.RowAt(lines - 1), lines + 1);
        EXPECT_EQ(state.skipped.TextAt(lines - 1),
                  Cp("第") + std::to_string(lines + 1) + Cp("行:没有姓名;性别不正确"));
    }
}

} // namespace
