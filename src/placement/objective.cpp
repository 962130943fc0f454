// The objective, the swap, the swap rules and the best assignment. The arithmetic (summation order,
// the four separate steps of a swap) is kept exactly so that every run makes the same decisions.
#include "placement/placement_model.h"
#include "placement/slack.h"

#include <algorithm>

double PlacementModel::ComputeObjective() const {
    const int classes = ClassCount();
    double indicatorTotal = 0.0;
    for (int k = 0; k < m_nIndicatorCount; ++k) {
        const double mean = m_indicatorMeans[k];
        const double weight = m_effectiveWeights[k];
        const double* sums = m_classSums.data() + static_cast<std::size_t>(k) * classes;
        double indicatorSum = 0.0;
        for (int c = 0; c < classes; ++c) {
            const double t = (mean - m_inverseClassCounts[c] * sums[c]) * weight;
            indicatorSum += t * t;
        }
        indicatorTotal += indicatorSum;
    }
    double segmentTotal = 0.0;
    for (int s = 0; s < m_nSegmentCount; ++s) {
        const double expected = m_expectedPerClass[s];
        const double weight = m_segmentWeights[s];
        const double* counts = m_segmentClassCounts.data() + static_cast<std::size_t>(s) * classes;
        double segmentSum = 0.0;
        for (int c = 0; c < classes; ++c) {
            const double t = (expected - counts[c]) * weight;
            segmentSum += t * t;
        }
        segmentTotal += segmentSum;
    }
    return m_dIndicatorFactor * indicatorTotal + m_dSegmentFactor * segmentTotal;
}

void PlacementModel::ApplySwap(int i, int j) {
    const int classes = ClassCount();
    const int ci = m_classOf[i];
    const int cj = m_classOf[j];
    for (int k = 0; k < m_nIndicatorCount; ++k) {
        const double x = m_indicatorValues[k][i];
        const double y = m_indicatorValues[k][j];
        double* sums = m_classSums.data() + static_cast<std::size_t>(k) * classes;
        sums[ci] = sums[ci] - x;
        sums[ci] = sums[ci] + y;
        sums[cj] = sums[cj] - y;
        sums[cj] = sums[cj] + x;
    }
    if (m_nSegmentCount > 0) {
        const std::size_t si = static_cast<std::size_t>(m_segmentOf[i]) * classes;
        const std::size_t sj = static_cast<std::size_t>(m_segmentOf[j]) * classes;
        m_segmentClassCounts[si + ci] -= 1.0;
        m_segmentClassCounts[si + cj] += 1.0;
        m_segmentClassCounts[sj + cj] -= 1.0;
        m_segmentClassCounts[sj + ci] += 1.0;
    }
    m_classOf[i] = cj;
    m_classOf[j] = ci;
}

namespace {

// True when a row of width cells (ending at its first -1) holds value.
bool RowHolds(const int* row, int width, int value) {
    for (int k = 0; k < width && row[k] != -1; ++k)
        if (row[k] == value)
            return true;
    return false;
}

} // namespace

bool PlacementModel::IsSwapAdmissible(int i, int j) const {
    const int ci = m_classOf[i];
    const int cj = m_classOf[j];
    if (ci == cj)
        return false;
    if (m_lockedClassOf[i] >= 0 || m_lockedClassOf[j] >= 0)
        return false;
    if (m_nPeerWidth > 0) {
        const int* peersOfI = m_sameNamePeers.data() + static_cast<std::size_t>(i) * m_nPeerWidth;
        for (int k = 0; k < m_nPeerWidth && peersOfI[k] != -1; ++k)
            if (m_classOf[peersOfI[k]] == cj)
                return false;
        const int* peersOfJ = m_sameNamePeers.data() + static_cast<std::size_t>(j) * m_nPeerWidth;
        for (int k = 0; k < m_nPeerWidth && peersOfJ[k] != -1; ++k)
            if (m_classOf[peersOfJ[k]] == ci)
                return false;
    }
    if (m_nAvoidWidth > 0) {
        if (RowHolds(m_avoidClassesOf.data() + static_cast<std::size_t>(i) * m_nAvoidWidth, m_nAvoidWidth,
                     cj))
            return false;
        if (RowHolds(m_avoidClassesOf.data() + static_cast<std::size_t>(j) * m_nAvoidWidth, m_nAvoidWidth,
                     ci))
            return false;
    }
    return true;
}

void PlacementModel::EvaluateAndKeepBest(bool keep) {
    const int n = m_nStudentCount;
    if (keep) {
        const double objective = ComputeObjective();
        if (m_dBestObjective - objective >= kObjectiveSlack) {
            m_bestClassOf.assign(m_classOf.begin(), m_classOf.begin() + n);
            m_dBestObjective = objective;
        }
        return;
    }
    std::copy(m_bestClassOf.begin(), m_bestClassOf.begin() + n, m_classOf.begin());
    ComputeSegmentStats();
    UpdateWeightsAndSums();
}

void PlacementModel::ApplyChangedWeights() {
    UpdateWeightsAndSums();
    m_bestClassOf.assign(m_classOf.begin(), m_classOf.begin() + m_nStudentCount);
    m_dBestObjective = ComputeObjective();
}
