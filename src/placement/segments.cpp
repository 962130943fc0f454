// Score segments: each student's segment by its total, the segment counts per class, the expected
// count per class and the segment weights.
#include "placement/placement_model.h"
#include "placement/slack.h"

void PlacementModel::ComputeSegmentStats() {
    const int segments = m_nSegmentCount;
    if (segments <= 0) {
        m_segmentOf.clear();
        m_expectedPerClass.clear();
        m_segmentClassCounts.clear();
        m_segmentWeights.clear();
        return;
    }
    const int n = m_nStudentCount;
    const int classes = ClassCount();
    m_segmentOf.resize(n);
    m_expectedPerClass.resize(segments);
    m_segmentClassCounts.resize(static_cast<std::size_t>(segments) * classes);
    m_segmentWeights.resize(segments);

    // A student belongs to the first segment whose threshold its total reaches. A total below every
    // threshold (a negative total with a fraction below a whole-number threshold) joins the lowest
    // segment, so that every student always has a valid segment.
    for (int s = 0; s < n; ++s) {
        int segment = -1;
        for (int j = 0; j < segments; ++j) {
            const double threshold = static_cast<double>(m_segmentThresholds.GetAt(j));
            if (threshold - kObjectiveSlack <= m_totalScores[s]) {
                segment = j;
                break;
            }
        }
        m_segmentOf[s] = segment >= 0 ? segment : segments - 1;
    }

    for (int j = 0; j < segments; ++j)
        m_expectedPerClass[j] = static_cast<double>(m_segmentTargets.GetAt(j)) / classes;

    std::fill(m_segmentClassCounts.begin(), m_segmentClassCounts.end(), 0.0);
    for (int s = 0; s < n; ++s)
        m_segmentClassCounts[static_cast<std::size_t>(m_segmentOf[s]) * classes + m_classOf[s]] += 1.0;

    double largestMean = 0.0;
    for (int k = 0; k < m_nIndicatorCount; ++k)
        if (k == 0 || m_indicatorMeans[k] > largestMean)
            largestMean = m_indicatorMeans[k];
    const double scale = largestMean == 0.0 ? 1.0 : largestMean;
    for (int j = 0; j < segments; ++j)
        m_segmentWeights[j] = m_expectedPerClass[j] >= kObjectiveSlack ? scale / m_expectedPerClass[j] : 1.0;
}
