// The program's optimiser steps against the reference steps on the same synthetic lists, side by
// side: each case runs both, labels each result with the checksum of the final assignment, the bits of
// the final objective and the finish code, and the table at the end prints both times and their ratio.
#include "golden_cases.h"

#include "foundation/runtime_store.h"
#include "placement/optimiser_steps.h"
#include "placement/worker_pool.h"
#include "platform/module_path.h"
#include "reference_optimiser_steps.h"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using StepFunction = int (*)(PlacementModel&, const StepContext&);

struct Implementation {
    std::string name;
    StepFunction quick;
    StepFunction deep;
    int threads = 1; // of the deep step's scans
};

// The reference, the program's steps on one thread and on every core.
std::vector<Implementation> Implementations() {
    const int cores = WorkerPool::MachineThreads();
    return {{"reference", ReferenceQuickPlacementThread, ReferenceDeepOptimizeThread, 1},
            {"fast_t1", QuickPlacementThread, DeepOptimizeThread, 1},
            {"fast_t" + std::to_string(cores), QuickPlacementThread, DeepOptimizeThread, cores}};
}

// n students in C classes with twelve indicators (sex, total, seven scores, three regions), S segments;
// with tenths, every score carries a decimal fraction, so the per-class sums round and drift.
SyntheticListSpec List(int students, int classes, int segments, int candidates, bool tenths) {
    SyntheticListSpec spec;
    spec.students = students;
    spec.classes = classes;
    spec.segments = segments;
    spec.candidateCount = candidates;
    spec.seed = 404;
    spec.scoreColumns = 7;
    spec.tenths = tenths;
    return spec;
}

void Prepare(PlacementModel& model, const SyntheticListSpec& spec) {
    ResetRuntimeValuesForTesting();
    PrepareSyntheticList(model, spec);
}

std::string Outcome(const PlacementModel& model, int code) {
    char text[96];
    std::snprintf(text, sizeof text, "assignment=%016" PRIx64 " objective=%s code=%d",
                  AssignmentChecksum(model), DoubleBits(model.ComputeObjective()).c_str(), code);
    return text;
}

// Quick passes from the initial assignment while they keep swaps (the program's quick-pass chain).
int QuickChain(PlacementModel& model, StepFunction quick) {
    std::atomic<bool> stop{false};
    const StepContext context{stop, false, 1, nullptr};
    int code = kStepQuickKept;
    while (code == kStepQuickKept)
        code = quick(model, context);
    return code;
}

void BM_QuickChain(benchmark::State& state, Implementation implementation, int students, int classes,
                   bool tenths) {
    PlacementModel model;
    int code = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(model, List(students, classes, 5, 100, tenths));
        state.ResumeTiming();
        code = QuickChain(model, implementation.quick);
    }
    state.SetLabel(Outcome(model, code));
}

// One deep step with the full K after the quick passes have settled: no single swap improves, so
// the step scores every single swap and then looks ahead from every one of the K candidates.
void BM_FullDeepStep(benchmark::State& state, Implementation implementation, int students, int classes,
                     int candidates, bool tenths) {
    PlacementModel model;
    int code = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(model, List(students, classes, 5, candidates, tenths));
        QuickChain(model, QuickPlacementThread);
        std::atomic<bool> stop{false};
        const StepContext context{stop, false, candidates, nullptr, implementation.threads};
        state.ResumeTiming();
        code = implementation.deep(model, context);
    }
    state.SetLabel(Outcome(model, code));
}

// Collects the runs and prints each case's implementations side by side, with their time ratios to
// the reference and whether every result is the reference's.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            const std::string implementation = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
            const double seconds = run.iterations > 0 ? run.real_accumulated_time / run.iterations : 0.0;
            m_rows[name.substr(0, slash)].push_back({implementation, seconds, run.report_label});
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %-10s %8s %10s %8s  %s\n", "case", "steps", "threads", "seconds", "ratio",
                    "result");
        for (const auto& [name, entries] : m_rows) {
            const Entry* reference = nullptr;
            for (const Entry& entry : entries)
                if (entry.implementation == "reference")
                    reference = &entry;
            for (const Entry& entry : entries) {
                const bool isReference = &entry == reference;
                const auto t = entry.implementation.find("_t");
                const std::string threads = t == std::string::npos ? "1" : entry.implementation.substr(t + 2);
                const double ratio =
                    reference != nullptr && entry.seconds > 0.0 ? reference->seconds / entry.seconds : 0.0;
                std::printf("%-34s %-10s %8s %10.3f %8.1f  %s\n", name.c_str(),
                            entry.implementation.substr(0, t).c_str(), threads.c_str(), entry.seconds, ratio,
                            entry.label.c_str());
                if (reference != nullptr && !isReference && entry.label != reference->label)
                    std::printf("    DIFFERENT from the reference\n");
            }
        }
    }

private:
    struct Entry {
        std::string implementation;
        double seconds = 0.0;
        std::string label;
    };
    std::map<std::string, std::vector<Entry>> m_rows;
};

void RegisterCases() {
    for (const Implementation& implementation : Implementations()) {
        const std::string suffix = "/" + implementation.name;
        for (bool tenths : {false, true}) {
            const std::string kind = tenths ? "_tenths" : "";
            benchmark::RegisterBenchmark(("quick_chain_n1000_c20" + kind + suffix).c_str(), BM_QuickChain,
                                         implementation, 1000, 20, tenths)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
        for (int candidates : {50, 500, 2000})
            benchmark::RegisterBenchmark(
                ("deep_step_n1000_c20_k" + std::to_string(candidates) + suffix).c_str(), BM_FullDeepStep,
                implementation, 1000, 20, candidates, false)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        benchmark::RegisterBenchmark(("deep_step_n1000_c20_k50_tenths" + suffix).c_str(), BM_FullDeepStep,
                                     implementation, 1000, 20, 50, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("deep_step_n3000_c30_k100" + suffix).c_str(), BM_FullDeepStep,
                                     implementation, 3000, 30, 100, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Settings go to a throw-away program folder, not beside the benchmark.
    std::string folder = (std::filesystem::temp_directory_path() / "placement_compare_XXXXXX").string();
    if (mkdtemp(folder.data()) != nullptr)
        platform::SetModulePathForTesting(folder + "/veldris");
    RegisterCases();
    benchmark::Initialize(&argc, argv);
    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
