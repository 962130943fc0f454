// The K candidate slots of a deep step, replacing the full re-sort after every replacement by
// SortedOrderFront: the deep step only needs the slot that the sort puts first, the one replaced next.
// Until the first replacement the order is still 0..K-1 as set up, so the first swap taken goes into
// slot 0.
#pragma once

#include "placement/candidate_slot_store.h"

class RankedCandidateSlots : public CandidateSlotStore {
public:
    // count slots (at most kMaxCandidateSlots; 0 for none), each holding value and no swap.
    void Reset(int count, double value);
    // Puts the swap into the first slot of the order when the objective lies below that slot's value
    // by the slack.
    void Offer(double objective, int first, int second);

    // The slot that the next accepted swap replaces (entry 0 of the slot order).
    int Worst() const { return m_worst; }

private:
    int m_worst = 0;
};
