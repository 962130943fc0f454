#include "model_fixture.h"

#include <algorithm>

void BuildModel(PlacementModel& model, const ModelSpec& spec) {
    const int n = static_cast<int>(spec.classOf.size());
    model.m_nStudentCount = n;
    model.m_classNumbers.RemoveAll();
    for (int c = 0; c < spec.classes; ++c)
        model.m_classNumbers.Add(c + 1);
    model.m_classOf = spec.classOf;
    model.m_sexValues = spec.sex;
    model.m_totalScores = spec.total;
    model.m_sexValues.resize(n, 0.0);
    model.m_totalScores.resize(n, 0.0);
    model.m_lockedClassOf = spec.locked.empty() ? std::vector<int>(n, -1) : spec.locked;

    int peerWidth = 0;
    for (const auto& row : spec.peers)
        peerWidth = std::max(peerWidth, static_cast<int>(row.size()) + 1);
    model.m_nPeerWidth = spec.peers.empty() ? 0 : peerWidth;
    model.m_sameNamePeers.assign(static_cast<std::size_t>(n) * std::max(peerWidth, 1), -1);
    for (std::size_t s = 0; s < spec.peers.size(); ++s)
        std::copy(spec.peers[s].begin(), spec.peers[s].end(), model.m_sameNamePeers.begin() + s * peerWidth);

    int avoidWidth = 0;
    for (const auto& row : spec.avoid)
        avoidWidth = std::max(avoidWidth, static_cast<int>(row.size()));
    model.m_nAvoidWidth = avoidWidth;
    model.m_avoidClassesOf.assign(static_cast<std::size_t>(n) * std::max(avoidWidth, 1), -1);
    for (std::size_t s = 0; s < spec.avoid.size(); ++s)
        std::copy(spec.avoid[s].begin(), spec.avoid[s].end(),
                  model.m_avoidClassesOf.begin() + s * avoidWidth);

    model.m_balancedScoreColumns.RemoveAll();
    model.m_scoreValues.clear();
    model.m_extraValues.clear();
    g_extraIndicatorNames.RemoveAll();
    model.BuildIndicators();
    model.m_nSegmentCount = 0;
    model.ComputeSegmentStats();
    model.UpdateWeightsAndSums();
    model.m_bestClassOf = model.m_classOf;
    model.m_dBestObjective = model.ComputeObjective();
}

std::vector<double> ExactClassSums(const PlacementModel& model, int k) {
    std::vector<double> sums(model.ClassCount(), 0.0);
    for (int s = 0; s < model.m_nStudentCount; ++s)
        sums[model.m_classOf[s]] += model.m_indicatorValues[k][s];
    return sums;
}
