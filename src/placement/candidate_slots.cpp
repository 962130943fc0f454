#include "placement/candidate_slots.h"

#include "placement/index_sort.h"
#include "placement/slack.h"

#include <algorithm>

void CandidateSlots::Reset(int count, double value) {
    m_count = std::clamp(count, 0, kMaxCandidateSlots);
    for (int t = 0; t < m_count; ++t) {
        m_values[t] = value;
        m_first[t] = -1;
        m_second[t] = -1;
        m_order[t] = t;
    }
}

void CandidateSlots::Offer(double objective, int first, int second) {
    if (m_count < 1)
        return;
    const int worst = m_order[0];
    if (m_values[worst] - objective >= kObjectiveSlack) {
        m_values[worst] = objective;
        m_first[worst] = first;
        m_second[worst] = second;
        SortIndicesByValue(m_values.data(), m_order.data(), m_count);
    }
}
