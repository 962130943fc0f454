// The indicator set of a placement: extra indicators, means, base weights, multipliers, effective
// weights, class counts and per-class sums.
#include "foundation/number_text.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "placement/slack.h"
#include "placement/text_helpers.h"

#include <algorithm>

namespace {

std::string CategoryName(const std::string& header, const std::string& value) {
    return std::string(textstore::kCategoryNamePrefix) + header + textstore::kCategoryNameSeparator + value +
           textstore::kCategoryNameClosing;
}

} // namespace

void PlacementModel::BuildExtraIndicators() {
    const int n = m_nStudentCount;
    auto trimmedCell = [this](int s, int dataColumn) {
        return TrimWhiteSpace(GetListCellText(static_cast<int>(m_studentRows.GetAt(s)), dataColumn + 2));
    };

    // Calls visit(s, name) for every student s with a value in a category column, name the indicator of
    // that column and value.
    auto forEachCategoryCell = [&](auto visit) {
        for (int j = 0; j < m_categoryColumns.GetSize(); ++j) {
            const int column = static_cast<int>(m_categoryColumns.GetAt(j));
            const std::string header = m_columnNames.GetAt(column);
            for (int s = 0; s < n; ++s) {
                const std::string value = trimmedCell(s, column);
                if (!value.empty())
                    visit(s, CategoryName(header, value));
            }
        }
    };

    for (int j = 0; j < m_extraIndicatorColumns.GetSize(); ++j)
        g_extraIndicatorNames.Add(m_columnNames.GetAt(static_cast<int>(m_extraIndicatorColumns.GetAt(j))));
    forEachCategoryCell([](int, const std::string& name) {
        if (g_extraIndicatorNames.Find(name, 0, false, false) < 0)
            g_extraIndicatorNames.Add(name);
    });

    const int extras = g_extraIndicatorNames.GetSize();
    m_extraValues.assign(static_cast<std::size_t>(extras) * n, 0.0);
    for (int j = 0; j < m_extraIndicatorColumns.GetSize(); ++j) {
        const int column = static_cast<int>(m_extraIndicatorColumns.GetAt(j));
        for (int s = 0; s < n; ++s) {
            const std::string cell = trimmedCell(s, column);
            m_extraValues[static_cast<std::size_t>(j) * n + s] = cell.empty() ? 0.0 : TextToDouble(cell);
        }
    }
    forEachCategoryCell([&](int s, const std::string& name) {
        const int entry = g_extraIndicatorNames.Find(name, 0, false, false);
        if (entry >= 0)
            m_extraValues[static_cast<std::size_t>(entry) * n + s] = 1.0;
    });
}

void PlacementModel::BuildIndicators() {
    const int n = m_nStudentCount;
    const int classes = ClassCount();

    m_classCounts.assign(classes, 0);
    m_inverseClassCounts.assign(classes, 0.0);
    for (int s = 0; s < n; ++s)
        m_classCounts[m_classOf[s]] += 1;
    for (int c = 0; c < classes; ++c)
        if (m_classCounts[c] > 0)
            m_inverseClassCounts[c] = 1.0 / m_classCounts[c];

    const int balanced = m_balancedScoreColumns.GetSize();
    const int extras = g_extraIndicatorNames.GetSize();
    m_indicatorNames.RemoveAll();
    m_nIndicatorCount = balanced + extras + 2;
    const int indicators = m_nIndicatorCount;
    m_indicatorValues.assign(indicators, nullptr);
    m_indicatorValues[0] = m_sexValues.data();
    m_indicatorNames.Add(TranslateText(textstore::kSexKey));
    m_indicatorValues[1] = m_totalScores.data();
    m_indicatorNames.Add(TranslateText(textstore::kTotalScoreKey));
    for (int j = 0; j < balanced; ++j) {
        m_indicatorValues[2 + j] = m_scoreValues.data() + static_cast<std::size_t>(j) * n;
        m_indicatorNames.Add(m_columnNames.GetAt(static_cast<int>(m_balancedScoreColumns.GetAt(j))));
    }
    for (int e = 0; e < extras; ++e) {
        m_indicatorValues[2 + balanced + e] = m_extraValues.data() + static_cast<std::size_t>(e) * n;
        m_indicatorNames.Add(g_extraIndicatorNames.GetAt(e));
    }

    m_indicatorMeans.assign(indicators, 0.0);
    m_baseWeights.assign(indicators, 0.0);
    m_weightMultipliers.assign(indicators, 0.0);
    m_effectiveWeights.assign(indicators, 0.0);

    const double baseWeightStart = TextToDouble(textstore::kBaseWeightStart);
    const double defaultMultiplier = TextToDouble(textstore::kDefaultMultiplier);
    double largestMean = -2147483648.0;
    for (int k = 0; k < indicators; ++k) {
        double sum = 0.0;
        for (int s = 0; s < n; ++s)
            sum += m_indicatorValues[k][s];
        const double mean = n > 0 ? sum / n : 0.0;
        m_indicatorMeans[k] = mean;
        if (mean > largestMean)
            largestMean = mean;
        m_baseWeights[k] = baseWeightStart;
        const std::string name = m_indicatorNames.GetAt(k) + textstore::kMultiplierNameSuffix;
        double multiplier = TextToDouble(RuntimeValue(name, textstore::kDefaultMultiplierText, false));
        if (!(multiplier > 0.0))
            multiplier = defaultMultiplier;
        m_weightMultipliers[k] = multiplier;
    }

    m_dIndicatorFactor = TextToDouble(textstore::kIndicatorFactor);
    m_dSegmentFactor = TextToDouble(textstore::kSegmentFactor);

    if (largestMean != 0.0)
        for (int k = 0; k < indicators; ++k)
            m_baseWeights[k] =
                m_indicatorMeans[k] > kObjectiveSlack ? largestMean / m_indicatorMeans[k] : 0.0;

    const int emphasised = TextToInt(textstore::kEmphasisedIndicator);
    if (emphasised >= 0 && emphasised < indicators)
        m_baseWeights[emphasised] *= static_cast<double>(TextToInt(textstore::kEmphasisFactor) * indicators);

    for (int k = 0; k < indicators; ++k)
        m_effectiveWeights[k] = m_baseWeights[k] * m_weightMultipliers[k];

    m_classSums.assign(static_cast<std::size_t>(indicators) * classes, 0.0);
}

void PlacementModel::UpdateWeightsAndSums() {
    const int classes = ClassCount();
    for (int k = 0; k < m_nIndicatorCount; ++k) {
        m_effectiveWeights[k] = m_baseWeights[k] * m_weightMultipliers[k];
        std::fill_n(m_classSums.begin() + static_cast<std::ptrdiff_t>(k) * classes, classes, 0.0);
    }
    for (int s = 0; s < m_nStudentCount; ++s) {
        const int c = m_classOf[s];
        for (int k = 0; k < m_nIndicatorCount; ++k)
            m_classSums[static_cast<std::size_t>(k) * classes + c] += m_indicatorValues[k][s];
    }
}
