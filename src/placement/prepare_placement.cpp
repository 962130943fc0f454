// Turns the loaded list and the settings into a ready placement.
#include "foundation/config_store.h"
#include "foundation/language.h"
#include "foundation/number_text.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "placement/name_keys.h"
#include "placement/placement_messages.h"
#include "placement/placement_model.h"
#include "placement/text_helpers.h"

#include <algorithm>
#include <cstring>

namespace {

// Clamps a whole-number setting into [low, high], writing a clamped value back.
int ReadClampedSetting(const char* key, const char* defaultValue, int low, int high) {
    int value = TextToInt(ConfigValue(key, defaultValue, false));
    if (value < low) {
        value = low;
        ConfigValue(key, IntToText(value), true);
    } else if (value > high) {
        value = high;
        ConfigValue(key, IntToText(value), true);
    }
    return value;
}

void ShowTotalWarning(const std::string& formatKey, const std::string& leadIn, double highest,
                      double lowest) {
    const std::string line =
        FormatWithTexts(TranslateText(formatKey), DoubleToText(highest, true), DoubleToText(lowest, true));
    ShowPlacementMessage(leadIn + line + "\r\n\r\n" + TranslateText(textstore::kTotalWarningHint),
                         TranslateText(textstore::kTotalWarningCaption));
}

// Fills n values from a data column: a trimmed non-empty cell gives its number, an empty one the
// column's mean of the non-empty cells, or 0 when empty scores count as zero.
void ReadScoreColumn(const PlacementModel& model, int dataColumn, bool emptyAsZero, double* values) {
    const int n = model.m_nStudentCount;
    std::vector<std::string> cells(n);
    double sum = 0.0;
    int filled = 0;
    for (int s = 0; s < n; ++s) {
        cells[s] = TrimWhiteSpace(
            model.GetListCellText(static_cast<int>(model.m_studentRows.GetAt(s)), dataColumn + 2));
        if (!cells[s].empty()) {
            sum += TextToDouble(cells[s]);
            ++filled;
        }
    }
    const double mean = filled > 0 ? sum / filled : 0.0;
    for (int s = 0; s < n; ++s)
        values[s] = !cells[s].empty() ? TextToDouble(cells[s]) : (emptyAsZero ? 0.0 : mean);
}

} // namespace

void PlacementModel::PreparePlacement() {
    // 1-3: extra names, K and the multiplier ceiling.
    g_extraIndicatorNames.RemoveAll();
    const int n = m_nStudentCount;
    int candidates =
        ReadClampedSetting(textstore::kCandidateCountKey, textstore::kCandidateCountDefault, 2, 2000);
    m_nCandidateCount = std::min(candidates, n);
    m_nMaxWeightMultiplier = ReadClampedSetting(textstore::kMaxWeightMultiplierKey,
                                                textstore::kMaxWeightMultiplierDefault, 10, 2147483647);

    // 4: class list.
    m_classNumbers.RemoveAll();
    for (int c = m_nFirstClass; c <= m_nLastClass; ++c)
        m_classNumbers.Add(c);

    // 5: taking-part rows.
    m_studentRows.RemoveAll();
    const int rows = GetListRowCount();
    for (int r = 0; r < rows && m_studentRows.GetSize() < n; ++r)
        if (GetListCellText(r, 1) != textstore::kExclusionMarker)
            m_studentRows.Add(r);
    // A list that holds fewer taking-part rows than the reader counted leaves the rest on no row.
    while (m_studentRows.GetSize() < n)
        m_studentRows.Add(-1);

    auto cellOf = [this](int s, int dataColumn) {
        return GetListCellText(static_cast<int>(m_studentRows.GetAt(s)), dataColumn + 2);
    };

    // 6: name keys.
    m_nameKeys.assign(static_cast<std::size_t>(n) * kNameKeySlot, '\0');
    const int mode = TextToInt(
        ConfigValue(TranslateText(textstore::kSameNameModeKey), textstore::kSameNameModeDefault, false));
    const int languageMode = GetLanguageMode();
    const std::size_t keyLength =
        static_cast<std::size_t>(std::clamp(TextToInt(textstore::kNameKeyLength), 0, kNameKeySlot - 1));
    for (int s = 0; s < n; ++s) {
        // A mode outside 0..4 (only a hand-edited setting gives one) keys by the name itself; such a
        // mode forms no same-name groups either. A name that lost characters keys by its text as the file
        // holds it in every mode, never by its "?"s: only the same characters match it.
        const std::string name = cellOf(s, m_nNameColumn);
        const std::optional<std::string_view> lost =
            m_lostNames.Find(static_cast<int>(m_studentRows.GetAt(s)));
        const std::string key =
            lost ? std::string(*lost) : BuildNameKey(name, mode, languageMode).value_or(name);
        const std::string cut = key.substr(0, std::min(keyLength, std::strlen(key.c_str())));
        std::memcpy(m_nameKeys.data() + static_cast<std::size_t>(s) * kNameKeySlot, cut.c_str(),
                    cut.size() + 1);
    }

    // 7: sex indicator.
    const std::string male = TranslateText(textstore::kMaleKey);
    m_sexValues.assign(n, 0.0);
    for (int s = 0; s < n; ++s)
        m_sexValues[s] = TrimWhiteSpace(cellOf(s, m_nSexColumn)) == male ? 1.0 : 0.0;

    // 8: locked classes.
    m_lockedClassOf.assign(n, -1);
    if (m_nClassColumn >= 0)
        for (int s = 0; s < n; ++s)
            m_lockedClassOf[s] = m_classNumbers.Find(TextToInt(cellOf(s, m_nClassColumn)), 0, -1);

    // 9: totals.
    const bool emptyAsZero =
        ConfigValue(TranslateText(textstore::kMissingScoreModeKey), textstore::kMissingScoreModeDefault,
                    false) == TranslateText(textstore::kMissingScoreAsZero);
    m_totalScores.assign(n, 0.0);
    if (m_nTotalColumn >= 0)
        ReadScoreColumn(*this, m_nTotalColumn, emptyAsZero, m_totalScores.data());

    // 10: total-score warnings.
    double lowest = 1.7976931348623157e308;
    double highest = -1.7976931348623157e308;
    for (int s = 0; s < n; ++s) {
        if (m_totalScores[s] > highest)
            highest = m_totalScores[s];
        if (m_totalScores[s] < lowest)
            lowest = m_totalScores[s];
    }
    if (n == 0 || lowest < 0 || highest < 0)
        ShowTotalWarning(textstore::kTotalRangeFormat, "", highest, lowest);
    else if (highest != 0 && lowest / highest < 0.05)
        ShowTotalWarning(textstore::kTotalRatioFormat, TranslateText(textstore::kTotalRatioLeadIn), highest,
                         lowest);

    // 11: balanced score columns.
    const int balanced = m_balancedScoreColumns.GetSize();
    m_scoreValues.assign(static_cast<std::size_t>(balanced) * n, 0.0);
    for (int j = 0; j < balanced; ++j)
        ReadScoreColumn(*this, static_cast<int>(m_balancedScoreColumns.GetAt(j)), emptyAsZero,
                        m_scoreValues.data() + static_cast<std::size_t>(j) * n);

    // 12: extra indicators.
    BuildExtraIndicators();

    // 13: totals summed from the score columns when the list has no total column.
    if (m_nTotalColumn < 0) {
        const int totalOnly = m_totalOnlyColumns.GetSize();
        std::vector<double> extra(static_cast<std::size_t>(totalOnly) * n, 0.0);
        for (int j = 0; j < totalOnly; ++j)
            ReadScoreColumn(*this, static_cast<int>(m_totalOnlyColumns.GetAt(j)), emptyAsZero,
                            extra.data() + static_cast<std::size_t>(j) * n);
        for (int s = 0; s < n; ++s) {
            double total = 0.0;
            for (int j = 0; j < balanced; ++j)
                total += m_scoreValues[static_cast<std::size_t>(j) * n + s];
            for (int j = 0; j < totalOnly; ++j)
                total += extra[static_cast<std::size_t>(j) * n + s];
            m_totalScores[s] = total;
        }
    }

    // 14-17: classes to avoid, same-name peers and the initial assignment, indicators.
    ParseAvoidClasses();
    BuildSameNamePeers();
    m_nProgramState = 3;
    BuildIndicators();

    // 18: score segments.
    m_nSegmentCount = 0;
    m_segmentThresholds.RemoveAll();
    m_segmentTargets.RemoveAll();
    RunSegmentDialog();

    // 19-20: weights and sums; the initial assignment is the best so far, whatever its objective.
    UpdateWeightsAndSums();
    m_bestClassOf.assign(m_classOf.begin(), m_classOf.begin() + n);
    m_dBestObjective = ComputeObjective();
}
