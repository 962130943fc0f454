/*
 * Builds a reproducible student list from a seed and loads it the way a read list is loaded.
 * PrepareSyntheticList writes the rows into the main result list and mirrors the column layout and
 * counts into the model. It stores the candidate count, same-name mode and default class sizes in
 * the configuration, installs SetQuantileSegments as the segment dialog, and calls
 * PreparePlacement. AssignmentChecksum and DoubleBits turn the outcome into text that must match
 * exactly between two optimisers.
 */
#include "synthetic_list.h"

#include "foundation/config_store.h"
#include "foundation/number_text.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "placement/class_size_plan.h"
#include "shell/model/result_list.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Uniform integer in [0, range) from the generator's raw output, the same on every platform.
int Draw(std::mt19937& rng, int range) {
    // range must be positive; the mt19937 output sequence is fixed by the standard, which keeps
    // the lists equal across platforms.
    return static_cast<int>(rng() % static_cast<std::uint32_t>(range));
}

// Thresholds at the quantiles of the totals, highest first, with the students each one takes (the
// lowest threshold at or below the lowest total), as the score-segment dialog would leave them.
void SetQuantileSegments(PlacementModel& model, int segments) {
    const int n = model.m_nStudentCount;
    model.m_nSegmentCount = 0;
    model.m_segmentThresholds.RemoveAll();
    model.m_segmentTargets.RemoveAll();
    if (segments < 2 || n < 1)
        return;
    // Reads the totals of the first n students, so these must already be computed when the runner
    // is called.
    std::vector<double> totals(model.m_totalScores.begin(), model.m_totalScores.begin() + n);
    std::sort(totals.begin(), totals.end(), std::greater<>());
    std::vector<int> thresholds;
    for (int j = 1; j < segments; ++j)
        thresholds.push_back(static_cast<int>(totals[static_cast<std::size_t>(n) * j / segments]));
    // One below the lowest total, so the last segment takes every student still left.
    thresholds.push_back(static_cast<int>(totals.back()) - 1);
    // The thresholds never increase, so equal ones are adjacent and unique drops them; any
    // threshold that still takes nobody is skipped below.
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    std::size_t cursor = 0;
    for (int threshold : thresholds) {
        int taken = 0;
        while (cursor < totals.size() && totals[cursor] + 1e-10 >= threshold) {
            ++taken;
            ++cursor;
        }
        if (taken > 0) {
            model.m_segmentThresholds.Add(threshold);
            model.m_segmentTargets.Add(taken);
        }
    }
    // Fewer than two non-empty segments leaves no segmentation at all.
    if (model.m_segmentThresholds.GetSize() >= 2) {
        model.m_nSegmentCount = model.m_segmentThresholds.GetSize();
    } else {
        model.m_segmentThresholds.RemoveAll();
        model.m_segmentTargets.RemoveAll();
    }
}

} // namespace

void PrepareSyntheticList(PlacementModel& model, const SyntheticListSpec& spec) {
    std::mt19937 rng(spec.seed);
    const std::string male = TranslateText(textstore::kMaleKey);
    const std::string female = TranslateText("Nv");
    static const char* const kCategories[] = {"North", "South", "East"};

    std::vector<std::string> headers = {"Name", "Sex"};
    for (int j = 0; j < spec.scoreColumns; ++j)
        headers.push_back("Score" + std::to_string(j + 1));
    const int categoryColumn = spec.category ? static_cast<int>(headers.size()) : -1;
    if (spec.category)
        headers.push_back("Region");
    const int classColumn = spec.constraints ? static_cast<int>(headers.size()) : -1;
    const int avoidColumn = spec.constraints ? classColumn + 1 : -1;
    if (spec.constraints) {
        headers.push_back("Class");
        headers.push_back("Avoid");
    }

    CResultTable& list = GetResultList();
    ClearResultList(list);
    list.InsertColumn(0, "#");
    list.InsertColumn(1, "");
    for (std::size_t c = 0; c < headers.size(); ++c)
        list.InsertColumn(static_cast<int>(c) + 2, headers[c]);

    model.ResetModel();
    // Model columns are the headers alone, while the list has two leading columns, so Name is
    // model column 0 and the scores start at model column 2.
    for (const std::string& header : headers) {
        model.m_columnNames.Add(header);
        model.m_nonNumericMarkers.Add(0);
    }
    model.m_nNameColumn = 0;
    model.m_nSexColumn = 1;
    model.m_nClassColumn = classColumn;
    model.m_nAvoidColumn = avoidColumn;

    std::vector<std::string> names;
    for (int s = 0; s < spec.students; ++s) {
        std::vector<std::string> cells{""};
        std::string name = "Student" + std::to_string(s);
        // Every Draw consumes generator output, so changing the order or the conditions of these
        // calls changes every later student and the checksums; the first student draws nothing
        // here because names is still empty.
        if (spec.sameNames && !names.empty() && Draw(rng, 25) == 0)
            name = names[Draw(rng, static_cast<int>(names.size()))];
        names.push_back(name);
        cells.push_back(name);
        const bool isMale = Draw(rng, 2) == 0;
        cells.push_back(isMale ? male : female);
        // A shared ability of 0..40 plus 0..29 per score puts each score in 30..99 and ties a
        // student's scores together.
        const int ability = Draw(rng, 41);
        for (int j = 0; j < spec.scoreColumns; ++j) {
            const int score = 30 + ability + Draw(rng, 30);
            if (spec.tenths)
                cells.push_back(std::to_string(score) + "." + std::to_string(1 + Draw(rng, 9)));
            else
                cells.push_back(Draw(rng, 10) == 0 ? std::to_string(score) + ".5" : std::to_string(score));
        }
        if (spec.category)
            cells.push_back(kCategories[Draw(rng, 10) < 6 ? 0 : Draw(rng, 3)]);
        if (spec.constraints) {
            cells.push_back(Draw(rng, 50) == 0 ? std::to_string(1 + Draw(rng, spec.classes)) : "");
            std::string avoid;
            if (Draw(rng, 30) == 0) {
                avoid = std::to_string(1 + Draw(rng, spec.classes));
                if (Draw(rng, 2) == 0)
                    avoid += ";" + std::to_string(1 + Draw(rng, spec.classes));
            }
            cells.push_back(avoid);
        }
        AppendResultRow(list, cells);
        model.m_nRowsRead += 1;
        model.m_nStudentCount += 1;
        (isMale ? model.m_nMaleCount : model.m_nFemaleCount) += 1;
    }
    model.m_nProgramState = 2;
    model.m_nHasResult = 0;

    model.m_nFirstClass = 1;
    model.m_nLastClass = spec.classes;
    model.m_bSingleSwapsExhausted = false;
    for (int j = 0; j < spec.scoreColumns; ++j)
        model.m_balancedScoreColumns.Add(2 + j);
    if (spec.category)
        model.m_categoryColumns.Add(categoryColumn);

    ConfigValue(textstore::kCandidateCountKey, IntToText(spec.candidateCount), true);
    ConfigValue(TranslateText(textstore::kSameNameModeKey), "1", true);
    ClassSizePlan::StoreDefaultList(1, spec.classes, spec.students);
    const int segments = spec.segments;
    model.SetSegmentDialogRunner([segments](PlacementModel& m) { SetQuantileSegments(m, segments); });
    model.PreparePlacement();
}

std::uint64_t AssignmentChecksum(const PlacementModel& model) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int s = 0; s < model.m_nStudentCount; ++s) {
        // Each class index is folded in as one 32-bit value, not byte by byte, and in student
        // order.
        hash ^= static_cast<std::uint32_t>(model.m_classOf[s]);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string DoubleBits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, bits);
    return text;
}
