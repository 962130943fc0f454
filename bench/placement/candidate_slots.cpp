#include "candidate_slots.h"

#include "placement/index_sort.h"

void CandidateSlots::Reset(int count, double value) {
    ResetSlots(count, value);
    for (int t = 0; t < m_count; ++t)
        m_order[t] = t;
}

void CandidateSlots::Offer(double objective, int first, int second) {
    if (m_count < 1)
        return;
    if (ReplaceWhenBelow(m_order[0], objective, first, second))
        SortIndicesByValue(m_values.data(), m_order.data(), m_count);
}
