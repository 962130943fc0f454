// Measurements in a child process of their own, so that a read's peak memory (VmHWM) belongs to that read
// alone: the child fills in a struct of figures, which comes back to the parent through a pipe.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <type_traits>

namespace bench_child {

// A field of /proc/self/status in bytes ("VmRSS:" the resident memory now, "VmHWM:" its peak); 0 when the
// field is missing.
long long StatusBytes(const char* field);

// Gives the heap's free memory back (the parent's included, so that a read cannot hide in it) and starts
// the peak anew at the current resident size. Returns that size, the base of the figures.
long long StartMeasuring();

// The processor time the process has used, in seconds.
double ProcessorSeconds();

// What a piece of work cost: its time on the clock and in processor time, and the peak memory it added
// above what the process held before it.
struct WorkCost {
    double seconds = 0;
    double processorSeconds = 0;
    double peakMegabytes = 0;
};

// Runs work, fills in cost and returns what work returned.
template <class Work> auto MeasureWork(WorkCost& cost, Work&& work) {
    const long long base = StartMeasuring();
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessorSeconds();
    const auto result = work();
    cost.processorSeconds = ProcessorSeconds() - processorStart;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.peakMegabytes = static_cast<double>(StatusBytes("VmHWM:") - base) / (1 << 20);
    return result;
}

// Runs measure in a child process on the child's copy of the size bytes at figures, and copies them back
// into figures when it returns true. False when the child failed: measure returned false or threw, or the
// pipe broke.
bool RunInChild(void* figures, std::size_t size, const std::function<bool(void* figures)>& measure);

// The same for a struct of figures, which the child fills in from its default values.
template <class Figures>
bool RunInChild(Figures& figures,
                const std::type_identity_t<std::function<bool(Figures& figures)>>& measure) {
    static_assert(std::is_trivially_copyable_v<Figures>, "the figures are copied through a pipe as bytes");
    return RunInChild(&figures, sizeof figures, [&](void* mine) {
        Figures& own = *static_cast<Figures*>(mine);
        own = Figures{};
        return measure(own);
    });
}

} // namespace bench_child
