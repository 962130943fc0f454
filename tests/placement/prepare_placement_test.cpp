#include "result_list_fixture.h"

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "platform/message_recorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PreparePlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntimeValuesForTesting();
        ConfigValue(textstore::kCandidateCountKey, textstore::kCandidateCountDefault, true);
        ConfigValue(textstore::kMaxWeightMultiplierKey, textstore::kMaxWeightMultiplierDefault, true);
        ConfigValue(TranslateText(textstore::kMissingScoreModeKey), "", true);
        ConfigValue(TranslateText(textstore::kSameNameModeKey), "1", true);
    }

    // Students as (name, sex, total) rows; "" for an empty total.
    void LoadStudents(const std::vector<std::vector<std::string>>& students, int first = 1, int last = 2) {
        std::vector<ListRow> rows;
        for (const auto& s : students)
            rows.push_back({"", s});
        LoadList(model, {"Name", "Sex", "Total"}, rows, first, last);
        model.m_nTotalColumn = 2;
    }

    static std::string Male() { return TranslateText(textstore::kMaleKey); }

    platform::ScopedMessageRecorder messages;
    PlacementModel model;
};

TEST_F(PreparePlacementTest, CandidateCountIsClampedAndWrittenBack) {
    struct Case {
        const char* stored;
        int students;
        int candidates;
        const char* storedAfter;
    };
    const Case cases[] = {{"1", 4, 2, "2"}, {"5000", 4, 4, "2000"}, {"2000", 3, 3, "2000"}, {"3", 4, 3, "3"}};
    for (const Case& c : cases) {
        ConfigValue(textstore::kCandidateCountKey, c.stored, true);
        std::vector<std::vector<std::string>> students(c.students, {"A", Male(), "50"});
        LoadStudents(students);
        model.PreparePlacement();
        EXPECT_EQ(model.m_nCandidateCount, c.candidates) << c.stored;
        EXPECT_EQ(ConfigValue(textstore::kCandidateCountKey, "", false), c.storedAfter) << c.stored;
    }
}

TEST_F(PreparePlacementTest, MultiplierCeilingIsAtLeastTen) {
    for (const auto& [stored, ceiling, storedAfter] :
         {std::tuple{"3", 10, "10"}, std::tuple{"25", 25, "25"}, std::tuple{"x", 10, "10"}}) {
        ConfigValue(textstore::kMaxWeightMultiplierKey, stored, true);
        LoadStudents({{"A", Male(), "50"}});
        model.PreparePlacement();
        EXPECT_EQ(model.m_nMaxWeightMultiplier, ceiling);
        EXPECT_EQ(ConfigValue(textstore::kMaxWeightMultiplierKey, "", false), storedAfter);
    }
}

TEST_F(PreparePlacementTest, ClassListStudentsAndState) {
    std::vector<ListRow> rows = {
        {"", {"A", Male(), "50"}}, {"Y", {"B", Male(), "60"}}, {"", {"C", "F", "70"}}};
    LoadList(model, {"Name", "Sex", "Total"}, rows, 3, 7);
    model.m_nTotalColumn = 2;
    model.PreparePlacement();
    EXPECT_EQ(model.ClassCount(), 5);
    EXPECT_EQ(model.m_classNumbers.GetAt(0), 3);
    EXPECT_EQ(model.m_classNumbers.GetAt(4), 7);
    EXPECT_EQ(model.m_studentRows.GetSize(), 2);
    EXPECT_EQ(model.m_studentRows.GetAt(1), 2);
    EXPECT_EQ(model.m_totalScores, (std::vector<double>{50, 70}));
    EXPECT_EQ(model.m_sexValues, (std::vector<double>{1, 0}));
    EXPECT_STREQ(model.NameKey(1), "C");
    EXPECT_EQ(model.m_nProgramState, 3);
    EXPECT_EQ(model.m_nIndicatorCount, 2);
}

TEST_F(PreparePlacementTest, NameKeysAreCutToTheKeyLength) {
    const std::string stem(63, 'N');
    LoadStudents({{stem + "one", Male(), "1"}, {stem + "two", Male(), "1"}});
    model.PreparePlacement();
    EXPECT_EQ(std::string(model.NameKey(0)), stem);
    EXPECT_EQ(model.m_nPeerWidth, 2);
}

TEST_F(PreparePlacementTest, EmptyScoresCountAsMeanOrZero) {
    struct Case {
        const char* mode;
        std::vector<double> totals;
    };
    const Case cases[] = {{textstore::kMissingScoreAsZero, {80, 0, 100}},
                          {textstore::kMissingScoreAsMean, {80, 90, 100}},
                          {"", {80, 90, 100}}};
    for (const Case& c : cases) {
        ConfigValue(TranslateText(textstore::kMissingScoreModeKey), c.mode[0] ? TranslateText(c.mode) : "",
                    true);
        LoadStudents({{"A", Male(), "80"}, {"B", Male(), " "}, {"C", Male(), "100"}});
        model.PreparePlacement();
        EXPECT_EQ(model.m_totalScores, c.totals) << c.mode;
    }
}

TEST_F(PreparePlacementTest, NumberCellsAreDecimalOnly) {
    LoadStudents({{"A", Male(), "nan"}, {"B", Male(), "inf"}, {"C", Male(), "0x10"}, {"D", Male(), " 7.5 "}});
    model.PreparePlacement();
    EXPECT_EQ(model.m_totalScores, (std::vector<double>{0, 0, 0, 7.5}));
}

TEST_F(PreparePlacementTest, TotalWarnings) {
    const std::string caption = TranslateText(textstore::kTotalWarningCaption);
    const std::string hint = "\r\n\r\n" + TranslateText(textstore::kTotalWarningHint);
    struct Case {
        std::vector<std::string> totals;
        bool warned;
        bool range;
        const char* highest;
        const char* lowest;
    };
    const Case cases[] = {
        {{"2", "100"}, true, false, "100", "2"},  {{"6", "100"}, false, false, "", ""},
        {{"0", "100"}, true, false, "100", "0"},  {{"0", "0"}, false, false, "", ""},
        {{"-1", "100"}, true, true, "100", "-1"}, {{"12.25", "-0.5"}, true, true, "12.25", "-0.5"},
    };
    for (const Case& c : cases) {
        messages.Clear();
        std::vector<std::vector<std::string>> students;
        for (const std::string& t : c.totals)
            students.push_back({"S" + t, Male(), t});
        LoadStudents(students);
        model.PreparePlacement();
        ASSERT_EQ(messages.Count(), c.warned ? 1u : 0u) << c.totals[0];
        if (!c.warned)
            continue;
        const std::string format =
            TranslateText(c.range ? textstore::kTotalRangeFormat : textstore::kTotalRatioFormat);
        std::string line = format;
        line.replace(line.find("%s"), 2, c.highest);
        line.replace(line.find("%s"), 2, c.lowest);
        const std::size_t percent = line.find("%%");
        if (percent != std::string::npos)
            line.erase(percent, 1);
        const std::string leadIn = c.range ? "" : TranslateText(textstore::kTotalRatioLeadIn);
        EXPECT_EQ(messages.Messages()[0].text, leadIn + line + hint) << c.totals[0];
        EXPECT_EQ(messages.Messages()[0].caption, caption);
    }
}

TEST_F(PreparePlacementTest, WithoutTotalColumnScoresAddUp) {
    const std::vector<ListRow> rows = {{"", {"A", Male(), "90", "80", "7"}},
                                       {"", {"B", Male(), "", "60", ""}},
                                       {"", {"C", Male(), "70", "", "3"}}};
    LoadList(model, {"Name", "Sex", "Math", "Language", "Music"}, rows, 1, 1);
    model.m_balancedScoreColumns.Add(2);
    model.m_balancedScoreColumns.Add(3);
    model.m_totalOnlyColumns.Add(4);
    model.PreparePlacement();
    // Empty cells take their own column's mean: 80, 70 and 5.
    EXPECT_EQ(model.m_totalScores, (std::vector<double>{177, 145, 143}));
    EXPECT_EQ(model.m_nIndicatorCount, 4);
    EXPECT_EQ(model.m_indicatorNames.GetAt(3), "Language");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(PreparePlacementTest, ExtraAndCategoryIndicators) {
    const std::vector<ListRow> rows = {{"", {"A", Male(), "1", "A", "5"}},
                                       {"", {"B", Male(), "1", "B", ""}},
                                       {"", {"C", Male(), "1", " A ", "2"}},
                                       {"", {"D", Male(), "1", "", "1"}},
                                       {"", {"E", Male(), "1", "C", "1"}}};
    LoadList(model, {"Name", "Sex", "Total", "Group", "Height"}, rows, 1, 1);
    model.m_nTotalColumn = 2;
    model.m_categoryColumns.Add(3);
    model.m_extraIndicatorColumns.Add(4);
    model.PreparePlacement();
    ASSERT_EQ(model.m_nIndicatorCount, 6);
    EXPECT_EQ(g_extraIndicatorNames.GetAt(0), "Height");
    EXPECT_EQ(g_extraIndicatorNames.GetAt(1), "Group[A]");
    EXPECT_EQ(g_extraIndicatorNames.GetAt(3), "Group[C]");
    auto values = [&](int k) {
        return std::vector<double>(model.m_indicatorValues[k], model.m_indicatorValues[k] + 5);
    };
    EXPECT_EQ(values(2), (std::vector<double>{5, 0, 2, 1, 1}));
    EXPECT_EQ(values(3), (std::vector<double>{1, 0, 1, 0, 0}));
    EXPECT_EQ(values(4), (std::vector<double>{0, 1, 0, 0, 0}));
    EXPECT_EQ(values(5), (std::vector<double>{0, 0, 0, 0, 1}));
}

TEST_F(PreparePlacementTest, LockedClassOutsideTheRangeLeavesTheStudentFree) {
    const std::vector<ListRow> rows = {
        {"", {"A", Male(), "1", "12"}}, {"", {"B", Male(), "1", "3"}}, {"", {"C", Male(), "1", ""}}};
    LoadList(model, {"Name", "Sex", "Total", "Class"}, rows, 1, 10);
    model.m_nTotalColumn = 2;
    model.m_nClassColumn = 3;
    model.PreparePlacement();
    EXPECT_EQ(model.m_lockedClassOf, (std::vector<int>{-1, 2, -1}));
    EXPECT_EQ(model.m_classOf[1], 2);
}

TEST_F(PreparePlacementTest, InitialAssignmentIsTheBestWhateverItsObjective) {
    // Identical students: the objective is 0, below the slack.
    LoadStudents({{"A", Male(), "5"}, {"B", Male(), "5"}, {"C", Male(), "5"}, {"D", Male(), "5"}});
    model.m_bestClassOf = {7, 7, 7, 7};
    model.PreparePlacement();
    EXPECT_EQ(model.ComputeObjective(), 0.0);
    EXPECT_EQ(model.m_bestClassOf, model.m_classOf);
    EXPECT_EQ(model.m_dBestObjective, 0.0);
}

TEST_F(PreparePlacementTest, TheSegmentDialogSetsTheSegments) {
    model.SetSegmentDialogRunner([](PlacementModel& m) {
        m.m_nSegmentCount = 2;
        m.m_segmentThresholds.Add(60);
        m.m_segmentTargets.Add(2);
        m.m_segmentThresholds.Add(10);
        m.m_segmentTargets.Add(2);
    });
    LoadStudents({{"A", Male(), "90"}, {"B", Male(), "80"}, {"C", "F", "20"}, {"D", "F", "10"}});
    model.PreparePlacement();
    EXPECT_EQ(model.m_segmentOf, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(model.m_dBestObjective, model.ComputeObjective());
}

} // namespace
