// Optimiser benchmarks on synthetic lists. Each case labels its result with the checksum of the final
// assignment and the bits of the final objective, so that a faster optimiser can show the same result.
#include "golden_cases.h"

#include "foundation/config_store.h"
#include "placement/optimiser_steps.h"
#include "placement/placement_view.h"
#include "placement/run_controller.h"
#include "platform/module_path.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

SyntheticListSpec List(int students, int classes, int segments, int candidates, std::uint32_t seed) {
    SyntheticListSpec spec;
    spec.students = students;
    spec.classes = classes;
    spec.segments = segments;
    spec.candidateCount = candidates;
    spec.seed = seed;
    spec.scoreColumns = 4;
    return spec;
}

void Label(benchmark::State& state, const PlacementModel& model) {
    char label[96];
    std::snprintf(label, sizeof label, "assignment=%016" PRIx64 " objective=%s", AssignmentChecksum(model),
                  DoubleBits(model.ComputeObjective()).c_str());
    state.SetLabel(label);
    state.counters["objective"] = model.ComputeObjective();
}

class SilentView : public PlacementView {
public:
    void SetProgressText(const std::string&) override {}
    void SetCaption(const std::string&) override {}
    void RefreshTable() override {}
    void SetRunningState(bool) override {}
};

// args: students, classes, segments
void BM_QuickPass(benchmark::State& state) {
    const auto spec = List(state.range(0), state.range(1), state.range(2), 50, 101);
    PlacementModel model;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareSyntheticList(model, spec);
        std::atomic<bool> stop{false};
        StepContext context{stop, false, 1, nullptr};
        state.ResumeTiming();
        benchmark::DoNotOptimize(QuickPlacementThread(model, context));
    }
    Label(state, model);
}
BENCHMARK(BM_QuickPass)
    ->Args({200, 4, 0})
    ->Args({1000, 20, 5})
    ->Args({3000, 30, 6})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// args: students, classes, segments, K. The large K cases take minutes each (the literal slot sort and
// lookahead); select cases with --benchmark_filter.
void BM_DeepStep(benchmark::State& state) {
    const int candidates = static_cast<int>(state.range(3));
    const auto spec = List(state.range(0), state.range(1), state.range(2), std::max(candidates, 2), 202);
    PlacementModel model;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareSyntheticList(model, spec);
        std::atomic<bool> stop{false};
        // A deep step after the quick passes, as in a chain: the interesting case for the candidates.
        StepContext quick{stop, false, 1, nullptr};
        while (QuickPlacementThread(model, quick) == kStepQuickKept) {
        }
        StepContext context{stop, false, candidates, nullptr};
        state.ResumeTiming();
        benchmark::DoNotOptimize(DeepOptimizeThread(model, context));
    }
    Label(state, model);
}
BENCHMARK(BM_DeepStep)
    ->Args({200, 4, 0, 1})
    ->Args({200, 8, 3, 50})
    ->Args({1000, 20, 5, 1})
    ->Args({1000, 20, 5, 50})
    ->Args({1000, 20, 5, 500})
    ->Args({1000, 20, 5, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A whole chain from Start (quick mode) to idle on a list of the sample data set's size.
// args: students, classes, segments, K
void BM_ChainToIdle(benchmark::State& state) {
    const auto spec = List(state.range(0), state.range(1), state.range(2), state.range(3), 303);
    PlacementModel model;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareSyntheticList(model, spec);
        SilentView view;
        PlacementRunController controller(model, view);
        state.ResumeTiming();
        controller.StartPlacement(true);
        controller.RunUntilIdle();
    }
    Label(state, model);
}
BENCHMARK(BM_ChainToIdle)
    ->Args({916, 16, 5, 100})
    ->Args({1000, 20, 5, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Settings go to a throw-away program folder, not beside the benchmark.
    std::string folder = (std::filesystem::temp_directory_path() / "placement_bench_XXXXXX").string();
    if (mkdtemp(folder.data()) != nullptr)
        platform::SetModulePathForTesting(folder + "/veldris");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
