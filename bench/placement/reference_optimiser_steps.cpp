/*
 * Keeps the plain form of the two optimiser steps. In it, every tentative swap is applied with
 * ApplySwap, scored by a full ComputeObjective and undone by applying the same swap again. The
 * quick step walks every pair once and keeps each admissible swap that lowers the objective by at
 * least kObjectiveSlack. The deep step scans all swaps into the candidate slots and notes the best
 * single swap. It then applies either that swap or the swap of the slot that Lookahead picks.
 */
#include "reference_optimiser_steps.h"

#include "candidate_slots.h"
#include "foundation/number_text.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "placement/slack.h"

namespace {

// Polled between pairs or between rows, so a stop takes effect at the next poll, not at once.
bool StopRequested(const StepContext& context) {
    return context.stopRequested.load(std::memory_order_relaxed);
}

void Progress(const StepContext& context, const char* key) {
    if (context.observer != nullptr)
        context.observer->SetProgressText(TranslateText(key));
}

void Caption(const StepContext& context, const std::string& text) {
    if (context.observer != nullptr)
        context.observer->SetCaption(text);
}

// first stays -1 unless some swap beats the starting objective by at least kObjectiveSlack.
struct BestSingleSwap {
    double value = 0.0;
    int first = -1;
    int second = -1;
};

// Phase 1 of a deep step: every admissible single swap is tried and undone; the K best go into the
// slots and the best one is remembered. Returns false when a stop request ended the scan.
bool ScanSingleSwaps(PlacementModel& model, const StepContext& context, CandidateSlots& slots,
                     BestSingleSwap& best) {
    const int n = model.m_nStudentCount;
    for (int i = 0; i < n; ++i) {
        if (StopRequested(context))
            return false;
        for (int j = i + 1; j < n; ++j) {
            if (!model.IsSwapAdmissible(i, j))
                continue;
            // Every admissible swap is offered to the slots, whether it improves or not; the
            // second ApplySwap below undoes it.
            model.ApplySwap(i, j);
            const double objective = model.ComputeObjective();
            slots.Offer(objective, i, j);
            // Lower is better; because a swap must win by kObjectiveSlack, the first of several
            // swaps that tie within the slack is kept.
            if (best.value - objective >= kObjectiveSlack) {
                best.value = objective;
                best.first = i;
                best.second = j;
            }
            model.ApplySwap(i, j);
        }
    }
    return true;
}

struct LookaheadResult {
    bool stopped = false;
    int slot = -1;          // the slot whose swap starts the best two-swap sequence, -1 for none
    double objective = 0.0; // E1, the best objective met
};

// Tries every admissible second swap after the swap of every filled slot.
LookaheadResult Lookahead(PlacementModel& model, const StepContext& context, const CandidateSlots& slots,
                          const char* progressKey) {
    Progress(context, progressKey);
    const int n = model.m_nStudentCount;
    LookaheadResult result;
    // One bar for all slots, starting at the objective with no swap applied, so a later slot must
    // beat earlier winners.
    result.objective = model.ComputeObjective();
    for (int t = 0; t < slots.Count(); ++t) {
        // A Second of -1 marks an empty slot.
        if (slots.Second(t) == -1)
            continue;
        model.ApplySwap(slots.First(t), slots.Second(t));
        for (int o = 0; o < n; ++o) {
            if (StopRequested(context)) {
                result.stopped = true;
                return result;
            }
            for (int p = o + 1; p < n; ++p) {
                if (!model.IsSwapAdmissible(o, p))
                    continue;
                model.ApplySwap(o, p);
                const double objective = model.ComputeObjective();
                if (result.objective - objective >= kObjectiveSlack) {
                    result.objective = objective;
                    result.slot = t;
                    // Keeps the state with both swaps applied, but only the slot index is
                    // returned, so the caller applies just that slot's swap.
                    model.EvaluateAndKeepBest(true);
                }
                model.ApplySwap(o, p);
            }
        }
        model.ApplySwap(slots.First(t), slots.Second(t));
    }
    return result;
}

int FinishStopped(PlacementModel& model, int code) {
    model.EvaluateAndKeepBest(false);
    return code;
}

} // namespace

// Returns kStepQuickKept when a swap was kept or a stop cut the pass short, so callers loop until
// kStepMoved; with m_bSingleSwapsExhausted set or no students it returns kStepMoved without
// scanning.
int ReferenceQuickPlacementThread(PlacementModel& model, const StepContext& context) {
    Progress(context, context.stepCandidates > 1 ? textstore::kQuickPassText1 : textstore::kQuickPassText2);
    double current = model.ComputeObjective();
    const int n = model.m_nStudentCount;
    if (model.m_bSingleSwapsExhausted || n < 1)
        return FinishStopped(model, kStepMoved);

    int kept = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (StopRequested(context))
                return FinishStopped(model, kStepQuickKept);
            if (!model.IsSwapAdmissible(i, j))
                continue;
            model.ApplySwap(i, j);
            const double objective = model.ComputeObjective();
            // First improvement, not best: a kept swap stays in place and the scan goes on against
            // the new value.
            if (current - objective >= kObjectiveSlack) {
                current = objective;
                ++kept;
                model.EvaluateAndKeepBest(true);
            } else {
                model.ApplySwap(i, j);
            }
        }
    }
    model.EvaluateAndKeepBest(false);
    return kept > 0 ? kStepQuickKept : kStepMoved;
}

int ReferenceDeepOptimizeThread(PlacementModel& model, const StepContext& context) {
    const double start = model.ComputeObjective();
    model.m_nHasResult = 1;
    const int candidates = context.stepCandidates;
    Progress(context, candidates > 1 ? textstore::kDeepStepText1 : textstore::kDeepStepText);

    CandidateSlots slots;
    slots.Reset(candidates, 10.0 * start);
    BestSingleSwap best;
    best.value = start;

    if (!ScanSingleSwaps(model, context, slots, best))
        return FinishStopped(model, kStepMoved);

    bool moved = false;
    // With the flag already set, the lookahead runs before the single swap and wins only if its
    // objective lies at least kObjectiveSlack below best.value; with a best single swap at 98.0, a
    // sequence reaching 97.5 wins when the slack is at most 0.5.
    if (model.m_bSingleSwapsExhausted) {
        const LookaheadResult ahead = Lookahead(model, context, slots, textstore::kLookaheadText1);
        if (ahead.stopped)
            return FinishStopped(model, kStepMoved);
        if (ahead.slot >= 0 && best.value - ahead.objective >= kObjectiveSlack) {
            model.ApplySwap(slots.First(ahead.slot), slots.Second(ahead.slot));
            if (context.showObjective)
                Caption(context, TranslateText(textstore::kLookaheadCaptionPrefix1) +
                                     DoubleToText(model.ComputeObjective(), true));
            moved = true;
        }
    }
    if (!moved && best.first >= 0) {
        if (context.showObjective)
            Caption(context, DoubleToText(best.value, true));
        model.ApplySwap(best.first, best.second);
        moved = true;
    }
    // No single swap improved, so the flag is set and later deep steps look ahead first;
    // kStepFoundNothing comes back, without EvaluateAndKeepBest, if the lookahead finds nothing
    // better either.
    if (!moved) {
        model.m_bSingleSwapsExhausted = true;
        const LookaheadResult ahead = Lookahead(model, context, slots, textstore::kLookaheadText2);
        if (ahead.stopped)
            return FinishStopped(model, kStepMoved);
        if (ahead.slot < 0 || best.value - ahead.objective < kObjectiveSlack)
            return kStepFoundNothing;
        model.ApplySwap(slots.First(ahead.slot), slots.Second(ahead.slot));
        if (context.showObjective)
            Caption(context, TranslateText(textstore::kLookaheadCaptionPrefix2) +
                                 DoubleToText(model.ComputeObjective(), true));
    }
    model.EvaluateAndKeepBest(true);
    return kStepMoved;
}
