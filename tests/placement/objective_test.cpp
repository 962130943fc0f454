#include "model_fixture.h"

#include "foundation/runtime_store.h"

#include <gtest/gtest.h>

namespace {

// Two classes of two: one with both boys and the two best totals, the other with the rest.
ModelSpec Unbalanced() {
    ModelSpec spec;
    spec.classes = 2;
    spec.classOf = {0, 0, 1, 1};
    spec.sex = {1, 1, 0, 0};
    spec.total = {100, 80, 60, 40};
    return spec;
}

class ObjectiveTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRuntimeValuesForTesting(); }
    PlacementModel model;
};

TEST_F(ObjectiveTest, WeighsEveryIndicatorOnTheScaleOfTheLargestMean) {
    BuildModel(model, Unbalanced());
    // Means 0.5 and 70: base weights 140 and 1 x (factor 1 x I = 2).
    EXPECT_DOUBLE_EQ(model.m_effectiveWeights[0], 140.0);
    EXPECT_DOUBLE_EQ(model.m_effectiveWeights[1], 2.0);
    // Sex: (0.5 - 1) x 140 and (0.5 - 0) x 140, squared; total: (70 - 90) x 2 and (70 - 50) x 2, squared.
    EXPECT_EQ(model.ComputeObjective(), 4900.0 + 4900.0 + 1600.0 + 1600.0);
}

TEST_F(ObjectiveTest, SwapMovesSumsAndASecondSwapUndoesIt) {
    BuildModel(model, Unbalanced());
    const std::vector<int> before = model.m_classOf;
    model.ApplySwap(1, 2);
    EXPECT_EQ(model.m_classOf, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(model.m_classSums[0], 1.0);
    EXPECT_EQ(model.m_classSums[2 + 0], 160.0);
    EXPECT_EQ(model.ComputeObjective(), 400.0 + 400.0);
    model.ApplySwap(1, 2);
    EXPECT_EQ(model.m_classOf, before);
    EXPECT_EQ(model.ComputeObjective(), 13000.0);
}

TEST_F(ObjectiveTest, SwapKeepsSegmentCountsInStep) {
    ModelSpec spec = Unbalanced();
    BuildModel(model, spec);
    model.m_nSegmentCount = 2;
    model.m_segmentThresholds.Add(70);
    model.m_segmentTargets.Add(2);
    model.m_segmentThresholds.Add(40);
    model.m_segmentTargets.Add(2);
    model.ComputeSegmentStats();
    // Expected 1 per class; class 0 holds both of segment 0: weight c / 1 with c = 70.
    const double indicators = model.ComputeObjective() - 4 * (70.0 * 70.0);
    EXPECT_EQ(indicators, 13000.0);
    model.ApplySwap(0, 3);
    EXPECT_EQ(model.m_segmentClassCounts, (std::vector<double>{1, 1, 1, 1}));
    model.ApplySwap(0, 3);
    EXPECT_EQ(model.m_segmentClassCounts, (std::vector<double>{2, 0, 0, 2}));
}

TEST_F(ObjectiveTest, EqualStudentsSwapWithoutChange) {
    ModelSpec spec;
    spec.classOf = {0, 1};
    spec.sex = {1, 1};
    spec.total = {50, 50};
    BuildModel(model, spec);
    const double before = model.ComputeObjective();
    model.ApplySwap(0, 1);
    EXPECT_EQ(model.ComputeObjective(), before);
}

TEST_F(ObjectiveTest, SwapRules) {
    ModelSpec spec;
    spec.classOf = {0, 0, 1, 1, 1, 0};
    spec.sex = {1, 0, 1, 0, 1, 0};
    spec.total = {1, 2, 3, 4, 5, 6};
    spec.locked = {-1, -1, -1, 1, -1, -1};
    spec.peers = {{2}, {}, {0}, {}, {}, {}};
    spec.avoid = {{}, {1}, {}, {}, {}, {}};
    BuildModel(model, spec);
    struct Case {
        int i, j;
        bool admissible;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, false, "same class"},
        {0, 3, false, "locked student"},
        {3, 5, false, "locked student second"},
        {0, 2, false, "members of one same-name group"},
        {0, 4, false, "peer already in the target class"},
        {2, 5, false, "peer of the second student"},
        {1, 4, false, "class to avoid"},
        {4, 1, false, "class to avoid of the second student"},
        {5, 4, true, "free students"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.IsSwapAdmissible(c.i, c.j), c.admissible) << c.why;
}

TEST_F(ObjectiveTest, KeepBestNeedsTheFullSlack) {
    // Balanced classes: the objective is exactly 0.
    ModelSpec spec;
    spec.classOf = {0, 0, 1, 1};
    spec.sex = {1, 0, 1, 0};
    spec.total = {50, 50, 50, 50};
    struct Case {
        double best;
        bool recorded;
    };
    for (const Case c : {Case{1e-10, true}, Case{0.99e-10, false}, Case{0.0, false}}) {
        BuildModel(model, spec);
        model.m_bestClassOf = {1, 1, 0, 0};
        model.m_dBestObjective = c.best;
        model.EvaluateAndKeepBest(true);
        EXPECT_EQ(model.m_bestClassOf == model.m_classOf, c.recorded) << c.best;
        EXPECT_EQ(model.m_dBestObjective, c.recorded ? 0.0 : c.best);
    }
}

TEST_F(ObjectiveTest, RestoringTheBestRebuildsExactSums) {
    BuildModel(model, Unbalanced());
    model.m_totalScores = {100.1, 80.7, 60.3, 40.9};
    model.BuildIndicators();
    model.UpdateWeightsAndSums();
    model.m_bestClassOf = model.m_classOf;
    for (int round = 0; round < 50; ++round) {
        model.ApplySwap(1, 2);
        model.ApplySwap(0, 3);
    }
    model.ApplySwap(1, 2);
    model.EvaluateAndKeepBest(false);
    EXPECT_EQ(model.m_classOf, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(std::vector<double>(model.m_classSums.begin() + 2, model.m_classSums.end()),
              ExactClassSums(model, 1));
}

TEST_F(ObjectiveTest, ChangedWeightsMakeTheCurrentAssignmentTheBest) {
    BuildModel(model, Unbalanced());
    model.ApplySwap(1, 2);
    model.m_bestClassOf = {1, 1, 0, 0};
    model.m_dBestObjective = 1.0;
    model.m_weightMultipliers[1] = 5.0;
    model.ApplyChangedWeights();
    EXPECT_EQ(model.m_effectiveWeights[1], 10.0);
    EXPECT_EQ(model.m_bestClassOf, model.m_classOf);
    EXPECT_EQ(model.m_dBestObjective, model.ComputeObjective());
}

} // namespace
