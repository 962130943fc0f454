// The K candidate slots of a deep step: the K lowest single-swap objectives met so far, kept in order
// by SortIndicesByValue so that the slot holding the largest value is replaced next.
#pragma once

#include "placement/optimiser_steps.h"

#include <array>

class CandidateSlots {
public:
    // count slots (at most kMaxCandidateSlots; 0 for none), each holding value and no swap.
    void Reset(int count, double value);
    // Puts the swap into the slot holding the largest value when the objective lies below that value
    // by the slack, then re-sorts the slot order.
    void Offer(double objective, int first, int second);

    int Count() const { return m_count; }
    int First(int slot) const { return m_first[slot]; }
    int Second(int slot) const { return m_second[slot]; }
    double Value(int slot) const { return m_values[slot]; }
    // The slot order: entry 0 names the slot holding the largest value.
    int OrderAt(int position) const { return m_order[position]; }

private:
    int m_count = 0;
    std::array<double, kMaxCandidateSlots> m_values{};
    std::array<int, kMaxCandidateSlots> m_first{};
    std::array<int, kMaxCandidateSlots> m_second{};
    std::array<int, kMaxCandidateSlots> m_order{};
};
