// Optimiser benchmarks on synthetic lists. Each case labels its result with the checksum of the final
// assignment and the bits of the final objective, so that a faster optimiser can show the same result.
#include "golden_cases.h"

#include "exchange/list_readers.h"
#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/placement.h"
#include "placement/class_size_plan.h"
#include "placement/optimiser_steps.h"
#include "placement/placement_view.h"
#include "placement/run_controller.h"
#include "placement/worker_pool.h"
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

// Times a whole chain from Start (quick mode, the placement window's default for large lists) to idle
// on the prepared model; the timing is paused when it is called.
void TimeChainToIdle(benchmark::State& state, PlacementModel& model, int threads) {
    SilentView view;
    PlacementRunController controller(model, view);
    controller.SetWorkerThreads(threads);
    state.ResumeTiming();
    controller.StartPlacement(true);
    controller.RunUntilIdle();
    state.counters["threads"] = threads > 0 ? threads : WorkerPool::MachineThreads();
}

// args: students, classes, segments, K, threads of the deep steps' scans (0: one per core)
void BM_ChainToIdle(benchmark::State& state) {
    auto spec = List(state.range(0), state.range(1), state.range(2), state.range(3), 303);
    spec.scoreColumns = 8;
    const int threads = static_cast<int>(state.range(4));
    PlacementModel model;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareSyntheticList(model, spec);
        TimeChainToIdle(state, model, threads);
    }
    Label(state, model);
}
BENCHMARK(BM_ChainToIdle)
    ->ArgNames({"n", "classes", "segments", "k", "threads"})
    ->Args({300, 8, 5, 100, 0})
    ->Args({1000, 20, 5, 100, 1})
    ->Args({1000, 20, 5, 100, 0})
    ->Args({3000, 30, 6, 100, 1})
    ->Args({3000, 30, 6, 100, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The whole chain on the sample data set (data/samples/sample_gbk.txt, 916 students) in 12 classes, set
// up as a teacher would: the eight scores balanced, the home region and the day-student mark as
// categories, K = 100. args: threads (0: one per core)
void BM_SampleChainToIdle(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    PlacementModel& model = thePlacementModel;
    for (auto _ : state) {
        state.PauseTiming();
        ResetRuntimeValuesForTesting();
        if (ReadTextList(std::string(VELDRIS_SOURCE_DIR) + "/data/samples/sample_gbk.txt") != 0) {
            state.SkipWithError("the sample data set could not be read");
            return;
        }
        for (int column = 4; column < 12; ++column)
            model.m_balancedScoreColumns.Add(column);
        model.m_categoryColumns.Add(12);
        model.m_categoryColumns.Add(13);
        model.m_nFirstClass = 1;
        model.m_nLastClass = 12;
        ConfigValue(textstore::kCandidateCountKey, "100", true);
        ClassSizePlan::StoreDefaultList(1, 12, model.m_nStudentCount);
        model.SetSegmentDialogRunner({});
        model.PreparePlacement();
        TimeChainToIdle(state, model, threads);
    }
    Label(state, model);
    state.counters["students"] = model.m_nStudentCount;
    state.counters["indicators"] = model.m_nIndicatorCount;
}
BENCHMARK(BM_SampleChainToIdle)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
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
