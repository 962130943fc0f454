// The program's optimiser steps make exactly the decisions of the reference steps, with the deep step's
// scans on one thread or several: the same progress texts, captions and finish codes step for step, and
// the same assignment, best assignment, best objective, per-class sums and segment counts to the last
// bit, on random lists full of ties.
#include "random_model.h"

#include "foundation/runtime_store.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "placement/optimiser_steps.h"
#include "reference_optimiser_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using StepFunction = int (*)(PlacementModel&, const StepContext&);

// When a chain's steps are asked to stop.
enum class StopAt { Never, Once, Lookahead };

class TraceObserver : public StepObserver {
public:
    // With a flag, a lookahead's progress text requests the stop (the step then stops within it).
    explicit TraceObserver(std::atomic<bool>* stopAtLookahead = nullptr) : m_stop(stopAtLookahead) {}
    void SetProgressText(const std::string& text) override {
        events.push_back("progress " + text);
        if (m_stop != nullptr && (text == TranslateText(textstore::kLookaheadText1) ||
                                  text == TranslateText(textstore::kLookaheadText2)))
            m_stop->store(true);
    }
    void SetCaption(const std::string& text) override { events.push_back("caption " + text); }
    std::vector<std::string> events;

private:
    std::atomic<bool>* m_stop;
};

std::string Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits);
}

struct Outcome {
    std::vector<std::string> events;
    std::vector<int> classOf;
    std::vector<int> bestClassOf;
    std::vector<std::string> sums;
    std::vector<double> segmentCounts;
    std::string bestObjective;
    std::string objective;
    bool exhausted = false;
};

// The chain of the run control without the window: quick passes while they keep swaps, then deep
// steps with K = 1 and then with the full K until one finds nothing.
Outcome RunChain(const RandomModelSpec& spec, int candidates, bool quick, StopAt stopAt,
                 StepFunction quickStep, StepFunction deepStep, int threads = 1) {
    ResetRuntimeValuesForTesting();
    PlacementModel model;
    BuildRandomModel(model, spec);
    std::atomic<bool> stop{stopAt == StopAt::Once};
    TraceObserver observer(stopAt == StopAt::Lookahead ? &stop : nullptr);
    auto record = [&](const char* kind, int code) {
        observer.events.push_back(std::string(kind) + " " + std::to_string(code) + " " +
                                  Bits(model.ComputeObjective()));
    };
    int steps = 0;
    if (quick) {
        int code = 2;
        while (code == 2 && steps++ < 60) {
            code = quickStep(model, StepContext{stop, true, 1, &observer});
            record("quick", code);
        }
    }
    for (int k : {1, candidates}) {
        int code = 1;
        while (code != 0 && steps++ < 400 && !(stop.load() && steps > 3)) {
            code = deepStep(model, StepContext{stop, true, k, &observer, threads});
            record("deep", code);
        }
    }
    Outcome outcome;
    outcome.events = observer.events;
    outcome.classOf = model.m_classOf;
    outcome.bestClassOf = model.m_bestClassOf;
    for (double s : model.m_classSums)
        outcome.sums.push_back(Bits(s));
    outcome.segmentCounts = model.m_segmentClassCounts;
    outcome.bestObjective = Bits(model.m_dBestObjective);
    outcome.objective = Bits(model.ComputeObjective());
    outcome.exhausted = model.m_bSingleSwapsExhausted;
    return outcome;
}

// The program's steps with the deep step's scans on 1, 2 and 8 threads, each against the reference.
void ExpectSameOutcome(const RandomModelSpec& spec, int candidates, bool quick, StopAt stopAt,
                       const std::string& label) {
    const Outcome reference =
        RunChain(spec, candidates, quick, stopAt, ReferenceQuickPlacementThread, ReferenceDeepOptimizeThread);
    for (int threads : {1, 2, 8}) {
        const Outcome fast =
            RunChain(spec, candidates, quick, stopAt, QuickPlacementThread, DeepOptimizeThread, threads);
        const std::string where = label + ", " + std::to_string(threads) + " threads";
        ASSERT_EQ(fast.events, reference.events) << where;
        EXPECT_EQ(fast.classOf, reference.classOf) << where;
        EXPECT_EQ(fast.bestClassOf, reference.bestClassOf) << where;
        EXPECT_EQ(fast.sums, reference.sums) << where;
        EXPECT_EQ(fast.segmentCounts, reference.segmentCounts) << where;
        EXPECT_EQ(fast.bestObjective, reference.bestObjective) << where;
        EXPECT_EQ(fast.objective, reference.objective) << where;
        EXPECT_EQ(fast.exhausted, reference.exhausted) << where;
    }
}

struct Family {
    const char* name;
    RandomModelSpec spec;
    int candidates;
    bool quick;
};

RandomModelSpec Spec(int students, int classes, int extras, int range, int segments) {
    RandomModelSpec spec;
    spec.students = students;
    spec.classes = classes;
    spec.extraIndicators = extras;
    spec.valueRange = range;
    spec.segments = segments;
    return spec;
}

std::vector<Family> Families() {
    std::vector<Family> families = {
        {"two values, many duplicates", Spec(20, 2, 2, 2, 0), 6, true},
        {"small integers and segments", Spec(24, 3, 3, 3, 3), 8, true},
        {"deep steps only", Spec(18, 3, 2, 4, 2), 18, false},
        {"no extra indicators", Spec(16, 4, 0, 5, 0), 5, true},
        {"one student per class", Spec(5, 5, 1, 2, 0), 3, false},
    };
    Family halves{"half points, raised weight", Spec(22, 3, 2, 6, 3), 7, true};
    halves.spec.scale = 0.5;
    halves.spec.multiplier = 3.0;
    families.push_back(halves);
    Family decimals{"decimal fractions whose sums drift", Spec(20, 3, 2, 7, 2), 6, true};
    decimals.spec.scale = 0.1;
    families.push_back(decimals);
    Family large{"large magnitudes", Spec(20, 4, 2, 5, 0), 6, true};
    large.spec.scale = 1048576.0;
    families.push_back(large);
    Family free{"no constraints", Spec(21, 3, 2, 3, 0), 9, true};
    free.spec.constraints = false;
    families.push_back(free);
    return families;
}

TEST(OptimiserEquivalenceTest, ChainsMakeTheReferenceDecisionsOnListsWithTies) {
    for (const Family& family : Families()) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            RandomModelSpec spec = family.spec;
            spec.seed = seed;
            ExpectSameOutcome(spec, family.candidates, family.quick, StopAt::Never,
                              std::string(family.name) + " seed " + std::to_string(seed));
        }
    }
}

// Objective differences at the size of the slack: one indicator carries a small nudge (a power of two,
// or a decimal whose sums round), so many swaps change the objective by about 1e-10 and the decisions
// hang on the last bits.
TEST(OptimiserEquivalenceTest, NearTiesAtTheSlackAreDecidedAsByTheReference) {
    const double nudges[] = {std::ldexp(1.0, -14),
                             std::ldexp(1.0, -17),
                             std::ldexp(1.0, -20),
                             std::ldexp(1.0, -23),
                             std::ldexp(1.0, -26),
                             1e-6,
                             3e-8};
    for (double nudge : nudges) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            RandomModelSpec spec = Spec(18, 3, 2, 2, 0);
            spec.seed = seed;
            spec.nudge = nudge;
            spec.duplicateShare = 2;
            ExpectSameOutcome(spec, 6, true, StopAt::Never,
                              "nudge " + std::to_string(nudge) + " seed " + std::to_string(seed));
        }
    }
}

TEST(OptimiserEquivalenceTest, AStopRequestEndsBothTheSameWay) {
    for (bool quick : {true, false}) {
        RandomModelSpec spec = Spec(16, 3, 2, 3, 2);
        ExpectSameOutcome(spec, 5, quick, StopAt::Once, quick ? "quick" : "deep");
    }
}

// Stop requested as a lookahead begins: the deep step stops within it and restores the best assignment.
TEST(OptimiserEquivalenceTest, AStopDuringTheLookaheadEndsBothTheSameWay) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        RandomModelSpec spec = Spec(20, 3, 2, 3, 2);
        spec.seed = seed;
        ExpectSameOutcome(spec, 6, true, StopAt::Lookahead, "seed " + std::to_string(seed));
    }
}

} // namespace
