#include "placement/ranked_candidate_slots.h"

#include "placement/sorted_order_front.h"

void RankedCandidateSlots::Reset(int count, double value) {
    ResetSlots(count, value);
    m_worst = 0;
}

void RankedCandidateSlots::Offer(double objective, int first, int second) {
    if (m_count < 1)
        return;
    if (ReplaceWhenBelow(m_worst, objective, first, second))
        m_worst = SortedOrderFront(m_values.data(), m_count);
}
