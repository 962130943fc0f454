#include "placement/ranked_candidate_slots.h"

#include "placement/slack.h"
#include "placement/sorted_order_front.h"

#include <algorithm>

void RankedCandidateSlots::Reset(int count, double value) {
    m_count = std::clamp(count, 0, kMaxCandidateSlots);
    m_worst = 0;
    for (int t = 0; t < m_count; ++t) {
        m_values[t] = value;
        m_first[t] = -1;
        m_second[t] = -1;
    }
}

void RankedCandidateSlots::Offer(double objective, int first, int second) {
    if (m_count < 1)
        return;
    if (!(m_values[m_worst] - objective >= kObjectiveSlack))
        return;
    m_values[m_worst] = objective;
    m_first[m_worst] = first;
    m_second[m_worst] = second;
    m_worst = SortedOrderFront(m_values.data(), m_count);
}
