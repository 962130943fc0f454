// The one process-wide placement model: the loaded list's layout, the placement settings and every
// per-student, per-class, per-indicator and per-segment array the optimiser works on, laid out as a
// structure of flat arrays indexed by plain integers.
#pragma once

#include "foundation/number_list.h"
#include "foundation/packed_texts.h"
#include "foundation/sparse_row_texts.h"
#include "foundation/text_list.h"
#include "foundation/zero_tail_list.h"

#include <functional>
#include <string>
#include <vector>

class PlacementModel {
public:
    // Bytes of one same-name key slot, the terminating zero included.
    static constexpr int kNameKeySlot = 64;

    PlacementModel();
    virtual ~PlacementModel();
    PlacementModel(const PlacementModel&) = delete;
    PlacementModel& operator=(const PlacementModel&) = delete;

    // Returns the list-layout part to its state before any list was loaded (see the members below);
    // the arrays, K, the multiplier ceiling, the segments, the best assignment, the program state and
    // the result flag keep their values.
    void ResetModel();

    // Text of a cell of the main result list, in list coordinates (data column d is list column d + 2).
    std::string GetListCellText(int row, int column) const;
    // Number of rows of the main result list.
    int GetListRowCount() const;

    // Number of classes C (the size of the class list).
    int ClassCount() const { return m_classNumbers.GetSize(); }
    // Same-name key of student s (zero-terminated inside its slot).
    const char* NameKey(int s) const {
        return m_nameKeys.data() + static_cast<std::size_t>(s) * kNameKeySlot;
    }

    // Preparation (prepare_placement.cpp).
    void PreparePlacement();
    // Indicators and weights (indicators.cpp).
    void BuildExtraIndicators();
    void BuildIndicators();
    void UpdateWeightsAndSums();
    // Classes to avoid (avoid_classes.cpp).
    void ParseAvoidClasses();
    // Same-name groups and the initial assignment (same_name_peers.cpp).
    void BuildSameNamePeers();
    // Objective, swaps and the best assignment (objective.cpp).
    double ComputeObjective() const;
    void ApplySwap(int i, int j);
    bool IsSwapAdmissible(int i, int j) const;
    void EvaluateAndKeepBest(bool keep);
    // After the multipliers changed: recomputes the effective weights and sums and makes the current
    // assignment the best one, with its objective under the new weights.
    void ApplyChangedWeights();
    // Score segments (segments.cpp).
    void ComputeSegmentStats();
    // Runs the score-segment dialog through the installed runner (none: segments stay off), then
    // derives the segment members.
    void RunSegmentDialog();

    // The window layer installs the score-segment dialog here; tests install their own.
    void SetSegmentDialogRunner(std::function<void(PlacementModel&)> runner) {
        m_segmentDialogRunner = std::move(runner);
    }

    // ---- members, in declaration order ----
    int m_nMaxWeightMultiplier = 0; // ceiling of the automatic weight adjustment
    int m_nCandidateCount = 0;      // K of a deep step, 2..2000 and at most n

    // Loaded-list layout (written by the readers).
    int m_nRowsRead = 0;
    int m_nStudentCount = 0;
    int m_nMaleCount = 0;
    int m_nFemaleCount = 0;
    int m_nMaxClassNumber = 0;
    int m_nMinClassNumber = 0;
    int m_nNameColumn = -1;
    int m_nSexColumn = -1;
    int m_nTotalColumn = -1;
    int m_nClassColumn = -1;
    int m_nAvoidColumn = -1;
    // Class range (settings dialog).
    int m_nFirstClass = -1;
    int m_nLastClass = -1;

    std::vector<char> m_nameKeys;                 // n slots of kNameKeySlot bytes
    std::vector<double> m_sexValues;              // [n], indicator 0
    std::vector<int> m_lockedClassOf;             // [n], class index or -1
    std::vector<double> m_totalScores;            // [n], indicator 1
    std::vector<double> m_scoreValues;            // [R1 x n]
    std::vector<double> m_extraValues;            // [E x n]
    std::vector<int> m_sameNamePeers;             // [n x P], -1 padded
    std::vector<int> m_classOf;                   // [n], current class index
    std::vector<int> m_avoidClassesOf;            // [n x W], -1 padded
    int m_nAvoidWidth = 0;                        // W
    std::vector<int> m_classCounts;               // [C]
    std::vector<double> m_inverseClassCounts;     // [C]
    std::vector<const double*> m_indicatorValues; // [I], each the start of n values
    int m_nIndicatorCount = 0;                    // I
    CTextList m_indicatorNames;                   // [I]
    int m_nSegmentCount = 0;                      // S
    CItemList m_segmentThresholds;                // [S], highest first
    CItemList m_segmentTargets;                   // [S]
    std::vector<int> m_segmentOf;                 // [n]
    std::vector<double> m_expectedPerClass;       // [S]
    std::vector<double> m_segmentClassCounts;     // [S x C]
    std::vector<double> m_segmentWeights;         // [S]
    std::vector<int> m_bestClassOf;               // [n]
    double m_dBestObjective = 0.0;
    std::vector<double> m_indicatorMeans;    // [I]
    std::vector<double> m_baseWeights;       // [I]
    std::vector<double> m_weightMultipliers; // [I]
    std::vector<double> m_effectiveWeights;  // [I]
    double m_dIndicatorFactor = 1.0;         // A
    double m_dSegmentFactor = 1.0;           // B
    std::vector<double> m_classSums;         // [I x C]
    CItemList m_classNumbers;                // [C], ascending
    int m_nPeerWidth = 0;                    // P
    CPackedTexts m_columnNames;              // header text of every data column, packed (a list may be wide)
    // The name cells that lost characters the code page cannot hold, by main-list row: the text as the
    // file holds it, each lost character a four-byte form (the same characters give the same bytes).
    CSparseRowTexts m_lostNames;
    CZeroTailItemList m_nonNumericMarkers; // per data column: 0, or the first row holding a non-number
    CItemList m_balancedScoreColumns;      // role 1
    CItemList m_totalOnlyColumns;          // role 2
    CItemList m_extraIndicatorColumns;     // role 3
    CItemList m_categoryColumns;           // role 9
    CItemList m_studentRows;               // [n], main-list row of each student
    int m_nProgramState = 0;
    int m_nHasResult = 0;
    bool m_bSingleSwapsExhausted = false;

private:
    std::function<void(PlacementModel&)> m_segmentDialogRunner;
};

// The process-wide model and the names of its extra indicators.
extern PlacementModel thePlacementModel;
extern CTextList g_extraIndicatorNames;
