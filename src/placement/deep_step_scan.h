// The two scans of a deep step, phase 1 (every single swap) and the lookahead (every second swap after
// each candidate's swap), run on a pool of workers. Each worker scores tentative swaps on its own copy
// of the scoring state and keeps only the swaps that could still count: those below the best values it
// knows of. The found swaps are then taken in the scan order of the sequential steps, so the slots, the
// best swap, the lookahead's choice, the best assignment and every tie-break come out as there.
//
// Why a worker's own bounds suffice: K slots that take a value only when it lies below their largest
// one by the slack always hold a largest value below the K-th smallest value offered so far plus the
// slack (a smaller value that is not held was refused or pushed out, each time by a value below it).
// A worker knows a part of the values offered before its swap (the slots when it began its chunk and
// its own exact scores), and the K-th smallest of a part is never below that of the whole; so a swap
// that can enter the slots lies below the K-th smallest value the worker knows. The same holds for the
// best single swap and the lookahead's best objective with K = 1.
//
// Used only when a swap and its undo leave every per-class sum exactly as it was (no rounding drift);
// otherwise the deep step scans sequentially.
#pragma once

#include "placement/optimiser_steps.h"
#include "placement/placement_model.h"
#include "placement/ranked_candidate_slots.h"

#include <memory>
#include <vector>

class SwapEstimator;
class WorkerPool;

struct BestSingleSwap {
    double value = 0.0;
    int first = -1;
    int second = -1;
};

struct LookaheadResult {
    bool stopped = false;
    int slot = -1;
    double objective = 0.0;
};

class DeepStepScan {
public:
    // The model must stay unchanged while the scan is used; start is its ComputeObjective, and the
    // estimator is rebased to it (the workers take copies of its tables).
    DeepStepScan(PlacementModel& model, const SwapEstimator& estimator, const StepContext& context,
                 WorkerPool& pool, double start);
    ~DeepStepScan();
    DeepStepScan(const DeepStepScan&) = delete;
    DeepStepScan& operator=(const DeepStepScan&) = delete;

    // Phase 1: offers every admissible single swap to the slots and to the best swap, in scan order.
    // False when stopped.
    bool ScanSingleSwaps(RankedCandidateSlots& slots, BestSingleSwap& best);
    // The lookahead from every slot that holds a swap: the slot of the best two-swap sequence below the
    // current objective, recording every improvement with EvaluateAndKeepBest's rule. bestSingle is the
    // best single swap's value that ScanSingleSwaps left.
    LookaheadResult Lookahead(const RankedCandidateSlots& slots, double bestSingle);

private:
    struct Worker;
    struct Found {
        int first;
        int second;
        double objective;
    };

    Worker& Prepare(int index);
    std::vector<int> RowChunks(int chunks) const;
    void KeepBestTwoSwaps(int slotFirst, int slotSecond, const Found& found);

    PlacementModel& m_model;
    const SwapEstimator& m_estimator;
    const StepContext& m_context;
    WorkerPool& m_pool;
    double m_start;
    std::vector<std::unique_ptr<Worker>> m_workers;
};
