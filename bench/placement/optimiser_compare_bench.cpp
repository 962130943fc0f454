// The program's optimiser steps against the reference steps on the same synthetic lists, side by
// side: each case runs both, labels each result with the checksum of the final assignment, the bits of
// the final objective and the finish code, and the table at the end prints both times and their ratio.
#include "golden_cases.h"

#include "foundation/runtime_store.h"
#include "placement/optimiser_steps.h"
#include "placement/reference_optimiser_steps.h"
#include "platform/module_path.h"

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
    const char* name;
    StepFunction quick;
    StepFunction deep;
};

const Implementation kImplementations[] = {
    {"reference", ReferenceQuickPlacementThread, ReferenceDeepOptimizeThread},
    {"fast", QuickPlacementThread, DeepOptimizeThread},
};

// n students in C classes with twelve indicators (sex, total, seven scores, three regions), S segments.
SyntheticListSpec List(int students, int classes, int segments, int candidates) {
    SyntheticListSpec spec;
    spec.students = students;
    spec.classes = classes;
    spec.segments = segments;
    spec.candidateCount = candidates;
    spec.seed = 404;
    spec.scoreColumns = 7;
    return spec;
}

// Scores with decimal fractions (each score times 1.1), whose per-class sums round and drift.
void UseDecimalScores(PlacementModel& model) {
    for (double& score : model.m_scoreValues)
        score *= 1.1;
    model.BuildIndicators();
    model.ComputeSegmentStats();
    model.UpdateWeightsAndSums();
    model.m_bestClassOf = model.m_classOf;
    model.m_dBestObjective = model.ComputeObjective();
}

void Prepare(PlacementModel& model, const SyntheticListSpec& spec, bool decimals) {
    ResetRuntimeValuesForTesting();
    PrepareSyntheticList(model, spec);
    if (decimals)
        UseDecimalScores(model);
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
                   bool decimals) {
    PlacementModel model;
    int code = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(model, List(students, classes, 5, 100), decimals);
        state.ResumeTiming();
        code = QuickChain(model, implementation.quick);
    }
    state.SetLabel(Outcome(model, code));
}

// One deep step with the full K after the quick passes have settled: no single swap improves, so
// the step scores every single swap and then looks ahead from every one of the K candidates.
void BM_FullDeepStep(benchmark::State& state, Implementation implementation, int students, int classes,
                     int candidates, bool decimals) {
    PlacementModel model;
    int code = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(model, List(students, classes, 5, candidates), decimals);
        QuickChain(model, QuickPlacementThread);
        std::atomic<bool> stop{false};
        const StepContext context{stop, false, candidates, nullptr};
        state.ResumeTiming();
        code = implementation.deep(model, context);
    }
    state.SetLabel(Outcome(model, code));
}

// Collects the runs and prints each case's implementations side by side.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const auto reference = name.find("/reference");
            const auto fast = name.find("/fast");
            const double seconds = run.iterations > 0 ? run.real_accumulated_time / run.iterations : 0.0;
            if (reference != std::string::npos) {
                Row& row = m_rows[name.substr(0, reference)];
                row.reference = seconds;
                row.referenceLabel = run.report_label;
            } else if (fast != std::string::npos) {
                Row& row = m_rows[name.substr(0, fast)];
                row.fast = seconds;
                row.fastLabel = run.report_label;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %12s %12s %8s  %s\n", "case", "reference s", "fast s", "ratio", "results");
        for (const auto& [name, row] : m_rows) {
            const bool same = row.referenceLabel == row.fastLabel;
            std::printf("%-28s %12.3f %12.3f %8.1f  %s\n", name.c_str(), row.reference, row.fast,
                        row.fast > 0.0 ? row.reference / row.fast : 0.0, same ? "identical" : "DIFFERENT");
            std::printf("    reference: %s\n    fast:      %s\n", row.referenceLabel.c_str(),
                        row.fastLabel.c_str());
        }
    }

private:
    struct Row {
        double reference = 0.0;
        double fast = 0.0;
        std::string referenceLabel;
        std::string fastLabel;
    };
    std::map<std::string, Row> m_rows;
};

void RegisterCases() {
    for (const Implementation& implementation : kImplementations) {
        const std::string suffix = std::string("/") + implementation.name;
        for (bool decimals : {false, true}) {
            const std::string kind = decimals ? "_decimal" : "";
            benchmark::RegisterBenchmark(("quick_chain_n1000_c20" + kind + suffix).c_str(), BM_QuickChain,
                                         implementation, 1000, 20, decimals)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
        for (int candidates : {50, 500, 2000})
            benchmark::RegisterBenchmark(
                ("deep_step_n1000_c20_k" + std::to_string(candidates) + suffix).c_str(), BM_FullDeepStep,
                implementation, 1000, 20, candidates, false)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        benchmark::RegisterBenchmark(("deep_step_n1000_c20_k50_decimal" + suffix).c_str(), BM_FullDeepStep,
                                     implementation, 1000, 20, 50, true)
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
