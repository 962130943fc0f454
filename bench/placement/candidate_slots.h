// The K candidate slots of a deep step: the K lowest single-swap objectives met so far, kept in order
// by SortIndicesByValue so that the slot holding the largest value is replaced next.
#pragma once

#include "placement/candidate_slot_store.h"

#include <array>

class CandidateSlots : public CandidateSlotStore {
public:
    // count slots (at most kMaxCandidateSlots; 0 for none), each holding value and no swap.
    void Reset(int count, double value);
    // Puts the swap into the slot holding the largest value when the objective lies below that value
    // by the slack, then re-sorts the slot order.
    void Offer(double objective, int first, int second);

    // The slot order: entry 0 names the slot holding the largest value.
    int OrderAt(int position) const { return m_order[position]; }

private:
    std::array<int, kMaxCandidateSlots> m_order{};
};
