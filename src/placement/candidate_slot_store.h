// Storage shared by the two forms of a deep step's K candidate slots: each slot holds the objective of
// one single-swap candidate and the two students of that swap. The forms differ only in how they find
// the slot that the next accepted swap replaces.
#pragma once

#include "placement/optimiser_steps.h"
#include "placement/slack.h"

#include <algorithm>
#include <array>

class CandidateSlotStore {
public:
    int Count() const { return m_count; }
    int First(int slot) const { return m_first[slot]; }
    int Second(int slot) const { return m_second[slot]; }
    double Value(int slot) const { return m_values[slot]; }

protected:
    // count slots (at most kMaxCandidateSlots; 0 for none), each holding value and no swap.
    void ResetSlots(int count, double value) {
        m_count = std::clamp(count, 0, kMaxCandidateSlots);
        for (int t = 0; t < m_count; ++t) {
            m_values[t] = value;
            m_first[t] = -1;
            m_second[t] = -1;
        }
    }
    // Puts the swap into the slot when the objective lies below the slot's value by the slack; tells
    // whether it did.
    bool ReplaceWhenBelow(int slot, double objective, int first, int second) {
        if (!(m_values[slot] - objective >= kObjectiveSlack))
            return false;
        m_values[slot] = objective;
        m_first[slot] = first;
        m_second[slot] = second;
        return true;
    }

    int m_count = 0;
    std::array<double, kMaxCandidateSlots> m_values{};

private:
    std::array<int, kMaxCandidateSlots> m_first{};
    std::array<int, kMaxCandidateSlots> m_second{};
};
