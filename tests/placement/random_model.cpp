#include "random_model.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

int Draw(std::mt19937& rng, int range) {
    return range < 1 ? 0 : static_cast<int>(rng() % static_cast<std::uint32_t>(range));
}

// A total as a whole-number segment threshold (cut towards zero). Totals of huge scaled scores lie beyond
// the thresholds' range: they give its ends, which leave room for the "- 1" below.
std::intptr_t WholeThreshold(double total) {
    constexpr double kEnd = 4.0e18;
    return static_cast<std::intptr_t>(std::clamp(total, -kEnd, kEnd));
}

void SetSegments(PlacementModel& model, int segments) {
    model.m_nSegmentCount = 0;
    model.m_segmentThresholds.RemoveAll();
    model.m_segmentTargets.RemoveAll();
    const int n = model.m_nStudentCount;
    if (segments >= 2 && n > 0) {
        std::vector<double> totals(model.m_totalScores.begin(), model.m_totalScores.begin() + n);
        std::sort(totals.begin(), totals.end(), std::greater<>());
        std::vector<std::intptr_t> thresholds;
        for (int j = 1; j < segments; ++j)
            thresholds.push_back(WholeThreshold(totals[static_cast<std::size_t>(n) * j / segments]));
        thresholds.push_back(WholeThreshold(totals.back()) - 1);
        thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
        for (std::intptr_t threshold : thresholds) {
            model.m_segmentThresholds.Add(threshold);
            model.m_segmentTargets.Add(0);
        }
        model.m_nSegmentCount = static_cast<int>(thresholds.size());
    }
    model.ComputeSegmentStats();
    if (model.m_nSegmentCount == 0)
        return;
    // Targets: the members each segment actually has.
    std::vector<int> members(model.m_nSegmentCount, 0);
    for (int s = 0; s < n; ++s)
        ++members[model.m_segmentOf[s]];
    for (int j = 0; j < model.m_nSegmentCount; ++j)
        model.m_segmentTargets.SetAt(j, members[j]);
    model.ComputeSegmentStats();
}

} // namespace

void BuildRandomModel(PlacementModel& model, const RandomModelSpec& spec) {
    std::mt19937 rng(spec.seed);
    const int n = spec.students;
    const int extras = spec.extraIndicators;
    model.ResetModel();
    model.m_nStudentCount = n;
    model.m_classNumbers.RemoveAll();
    for (int c = 0; c < spec.classes; ++c)
        model.m_classNumbers.Add(c + 1);

    model.m_sexValues.assign(n, 0.0);
    model.m_totalScores.assign(n, 0.0);
    model.m_extraValues.assign(static_cast<std::size_t>(extras) * n, 0.0);
    g_extraIndicatorNames.RemoveAll();
    for (int e = 0; e < extras; ++e)
        g_extraIndicatorNames.Add("Extra" + std::to_string(e));
    for (int s = 0; s < n; ++s) {
        if (spec.duplicateShare > 0 && s > 0 && Draw(rng, spec.duplicateShare) == 0) {
            const int copy = Draw(rng, s);
            model.m_sexValues[s] = model.m_sexValues[copy];
            model.m_totalScores[s] = model.m_totalScores[copy];
            for (int e = 0; e < extras; ++e)
                model.m_extraValues[static_cast<std::size_t>(e) * n + s] =
                    model.m_extraValues[static_cast<std::size_t>(e) * n + copy];
            continue;
        }
        model.m_sexValues[s] = Draw(rng, 2);
        double total = 0.0;
        for (int e = 0; e < extras; ++e) {
            double value = (1 + Draw(rng, spec.valueRange)) * spec.scale;
            if (e == 0)
                value += Draw(rng, 4) * spec.nudge;
            model.m_extraValues[static_cast<std::size_t>(e) * n + s] = value;
            total += value;
        }
        model.m_totalScores[s] = extras > 0 ? total : (1 + Draw(rng, spec.valueRange)) * spec.scale;
    }

    model.m_classOf.resize(n);
    for (int s = 0; s < n; ++s)
        model.m_classOf[s] = s % std::max(spec.classes, 1);
    std::shuffle(model.m_classOf.begin(), model.m_classOf.end(), rng);

    model.m_lockedClassOf.assign(n, -1);
    model.m_nPeerWidth = 0;
    model.m_sameNamePeers.assign(std::max(n, 1), -1);
    model.m_nAvoidWidth = 0;
    model.m_avoidClassesOf.assign(std::max(n, 1), -1);
    if (spec.constraints && n >= 4) {
        model.m_lockedClassOf[Draw(rng, n)] = 0;
        for (int s = 0; s < n; ++s)
            if (model.m_lockedClassOf[s] == 0)
                model.m_classOf[s] = 0;
        // Two same-name pairs in different classes where possible.
        model.m_nPeerWidth = 2;
        model.m_sameNamePeers.assign(static_cast<std::size_t>(n) * 2, -1);
        for (int pair = 0; pair < 2; ++pair) {
            const int a = Draw(rng, n);
            const int b = Draw(rng, n);
            if (a == b || model.m_sameNamePeers[static_cast<std::size_t>(a) * 2] != -1 ||
                model.m_sameNamePeers[static_cast<std::size_t>(b) * 2] != -1)
                continue;
            model.m_sameNamePeers[static_cast<std::size_t>(a) * 2] = b;
            model.m_sameNamePeers[static_cast<std::size_t>(b) * 2] = a;
        }
        model.m_nAvoidWidth = 1;
        for (int s = 0; s < n; ++s)
            if (Draw(rng, 6) == 0)
                model.m_avoidClassesOf[s] = Draw(rng, spec.classes);
    }

    model.m_balancedScoreColumns.RemoveAll();
    model.m_scoreValues.clear();
    model.BuildIndicators();
    if (extras > 0)
        model.m_weightMultipliers[2] = spec.multiplier;
    SetSegments(model, spec.segments);
    model.UpdateWeightsAndSums();
    model.m_bestClassOf = model.m_classOf;
    model.m_dBestObjective = model.ComputeObjective();
    model.m_bSingleSwapsExhausted = false;
}
