#include "model_fixture.h"

#include "foundation/runtime_store.h"

#include <gtest/gtest.h>

namespace {

class SegmentsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRuntimeValuesForTesting(); }

    void Build(const std::vector<double>& totals, int classes,
               const std::vector<std::pair<int, int>>& segments) {
        ModelSpec spec;
        spec.classes = classes;
        for (std::size_t s = 0; s < totals.size(); ++s)
            spec.classOf.push_back(static_cast<int>(s) % classes);
        spec.sex.assign(totals.size(), 1.0);
        spec.total = totals;
        BuildModel(model, spec);
        model.m_nSegmentCount = static_cast<int>(segments.size());
        for (const auto& [threshold, target] : segments) {
            model.m_segmentThresholds.Add(threshold);
            model.m_segmentTargets.Add(target);
        }
        model.ComputeSegmentStats();
    }

    PlacementModel model;
};

TEST_F(SegmentsTest, StudentsJoinTheFirstSegmentTheirTotalReaches) {
    Build({90, 85, 80, 70, 60, 40}, 2, {{80, 3}, {60, 2}, {40, 1}});
    EXPECT_EQ(model.m_segmentOf, (std::vector<int>{0, 0, 0, 1, 1, 2}));
    // Classes alternate: class 0 holds 90, 80, 60; class 1 holds 85, 70, 40.
    EXPECT_EQ(model.m_segmentClassCounts, (std::vector<double>{2, 1, 1, 1, 0, 1}));
    EXPECT_EQ(model.m_expectedPerClass, (std::vector<double>{1.5, 1.0, 0.5}));
}

TEST_F(SegmentsTest, WeightsPutSegmentsOnTheScaleOfTheLargestMean) {
    Build({30, 30, 30}, 3, {{31, 10}, {0, 3}});
    EXPECT_DOUBLE_EQ(model.m_expectedPerClass[0], 10.0 / 3.0);
    EXPECT_DOUBLE_EQ(model.m_segmentWeights[0], 30.0 / (10.0 / 3.0));
    EXPECT_DOUBLE_EQ(model.m_segmentWeights[1], 30.0);
}

TEST_F(SegmentsTest, TotalsBelowEveryThresholdJoinTheLowestSegment) {
    // A threshold of -3 stored from -3.5: the total -3.5 reaches none.
    Build({10, -3.5, -3}, 1, {{5, 1}, {-3, 2}});
    EXPECT_EQ(model.m_segmentOf, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(model.m_segmentClassCounts, (std::vector<double>{1, 2}));
}

TEST_F(SegmentsTest, NoSegmentsEmptyTheArrays) {
    Build({10, 20}, 1, {{15, 1}, {0, 1}});
    model.m_nSegmentCount = 0;
    model.ComputeSegmentStats();
    EXPECT_TRUE(model.m_segmentOf.empty());
    EXPECT_TRUE(model.m_segmentClassCounts.empty());
    EXPECT_TRUE(model.m_segmentWeights.empty());
    EXPECT_TRUE(model.m_expectedPerClass.empty());
}

} // namespace
