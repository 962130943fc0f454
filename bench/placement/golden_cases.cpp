#include "golden_cases.h"

#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "placement/optimiser_steps.h"
#include "placement/placement_view.h"
#include "placement/run_controller.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Notes the progress texts of a chain or a step, each by the position of its key in kProgressKeys.
const char* const kProgressKeys[] = {textstore::kQuickPassText1, textstore::kQuickPassText2,
                                     textstore::kDeepStepText1,  textstore::kDeepStepText,
                                     textstore::kLookaheadText1, textstore::kLookaheadText2};

class ProgressRecorder : public PlacementView, public StepObserver {
public:
    void SetProgressText(const std::string& text) override {
        int key = 0;
        while (key < 6 && text != TranslateText(kProgressKeys[key]))
            ++key;
        m_keys += static_cast<char>('a' + key);
        if (key < 4)
            ++m_steps;
    }
    void SetCaption(const std::string&) override {}
    void RefreshTable() override {}
    void SetRunningState(bool) override {}

    int Steps() const { return m_steps; }
    std::string Checksum() const {
        std::uint64_t hash = 14695981039346656037ull;
        for (char c : m_keys) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        char text[17];
        std::snprintf(text, sizeof text, "%016" PRIx64, hash);
        return text;
    }

private:
    std::string m_keys;
    int m_steps = 0;
};

GoldenCase Case(std::string name, int students, int classes, int segments, std::uint32_t seed,
                GoldenScenario scenario, int candidates, bool small) {
    GoldenCase c;
    c.name = std::move(name);
    c.list.students = students;
    c.list.classes = classes;
    c.list.segments = segments;
    c.list.seed = seed;
    c.list.candidateCount = std::max(2, candidates);
    c.scenario = scenario;
    c.stepCandidates = candidates;
    c.small = small;
    c.list.tenths = c.name.find("_tenths") != std::string::npos;
    return c;
}

} // namespace

const std::vector<GoldenCase>& GoldenCases() {
    using S = GoldenScenario;
    static const std::vector<GoldenCase> cases = {
        Case("quick_n40_c4_s0", 40, 4, 0, 11, S::QuickPass, 1, true),
        Case("quick_n60_c5_s3", 60, 5, 3, 12, S::QuickPass, 1, true),
        Case("deep1_n40_c4_s2", 40, 4, 2, 13, S::DeepStep, 1, true),
        Case("deepK_n40_c4_s4_k20", 40, 4, 4, 14, S::DeepStep, 20, true),
        Case("chain_n30_c3_s0", 30, 3, 0, 15, S::Chain, 8, true),
        Case("chain_n36_c4_s3", 36, 4, 3, 16, S::Chain, 10, true),
        Case("quick_n200_c4_s0", 200, 4, 0, 21, S::QuickPass, 1, false),
        Case("deep1_n200_c8_s3", 200, 8, 3, 22, S::DeepStep, 1, false),
        Case("deepK_n200_c8_s3_k50", 200, 8, 3, 23, S::DeepStep, 50, false),
        Case("quick_n1000_c20_s5", 1000, 20, 5, 31, S::QuickPass, 1, false),
        Case("deep1_n1000_c20_s5", 1000, 20, 5, 32, S::DeepStep, 1, false),
        Case("chain_n120_c6_s4", 120, 6, 4, 41, S::Chain, 50, false),
        Case("chain_n1000_c20_s5", 1000, 20, 5, 42, S::Chain, 20, false),
        Case("chain_n40_c4_s3_tenths", 40, 4, 3, 17, S::Chain, 8, true),
        Case("chain_n300_c8_s4_tenths", 300, 8, 4, 43, S::Chain, 30, false),
    };
    return cases;
}

GoldenResult RunGoldenCase(const GoldenCase& goldenCase, int threads) {
    PlacementModel model;
    PrepareSyntheticList(model, goldenCase.list);
    GoldenResult result;
    std::atomic<bool> stop{false};
    ProgressRecorder recorder;
    StepContext context{stop, false, goldenCase.stepCandidates, &recorder, threads};
    switch (goldenCase.scenario) {
    case GoldenScenario::QuickPass:
        result.code = QuickPlacementThread(model, context);
        break;
    case GoldenScenario::DeepStep:
        result.code = DeepOptimizeThread(model, context);
        break;
    case GoldenScenario::Chain: {
        PlacementRunController controller(model, recorder);
        controller.SetWorkerThreads(threads);
        controller.StartPlacement(true);
        controller.RunUntilIdle();
        break;
    }
    }
    char checksum[17];
    std::snprintf(checksum, sizeof checksum, "%016" PRIx64, AssignmentChecksum(model));
    result.checksum = checksum;
    result.objective = DoubleBits(model.ComputeObjective());
    result.steps = recorder.Steps();
    result.progress = recorder.Checksum();
    return result;
}

std::string GoldenLine(const GoldenCase& goldenCase, const GoldenResult& result) {
    return goldenCase.name + "\t" + result.checksum + "\t" + result.objective + "\t" +
           std::to_string(result.code) + "\t" + std::to_string(result.steps) + "\t" + result.progress;
}
