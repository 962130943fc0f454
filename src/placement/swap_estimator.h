// Scores a tentative swap from the two classes it changes, in O(1) plus one short loop over the
// indicators, instead of applying it and recomputing the whole objective. The estimate only rules
// swaps out: a swap whose objective could pass the caller's acceptance test is scored exactly by the
// caller (ApplySwap, ComputeObjective, undo), so every decision stays the one the full computation makes.
//
// State. The per-class sums change only through ApplySwap. When every value of an indicator is a
// multiple of 2^-q and four times the sum of the values' magnitudes stays below 2^(53-q), every sum and
// every intermediate result of a swap and its undo is such a multiple within the exact range of a
// double, so a swap followed by its undo leaves that indicator's sums bit for bit as they were (integer
// scores, half points, 0/1 indicators). Any other indicator's sums can drift by rounding through every
// apply-and-undo pair: for a swap that is only estimated, the estimator repeats on those sums exactly the
// eight operations of the two ApplySwap calls, in their order, so the state stays the reference's.
// The drift leaves the tables below stale: a change of one sum by delta moves the objective by at most
// 2 A w^2 invmax (M_k + 1) |delta| (while invmax |delta| <= 1, far beyond any rounding drift) and the
// estimated change by 8 A V_k w^2 invmax^2 |delta|. These are added up and widen the margin until the
// next full rebase, which is made once they exceed a quarter of the margin.
//
// The estimate. With d_kc = mean_k - inv_c * sum_kc and g_kc = w_k^2 * inv_c * d_kc, swapping student i
// of class a with student j of class b changes the indicator part by
//     2 * (P[i][a] - P[j][a] + P[j][b] - P[i][b]) + (inv_a^2 + inv_b^2) * sum_k (w_k (v_kj - v_ki))^2,
// where P[s][c] = sum_k v_ks * g_kc is kept for every student and class; the segment part changes by
// v_p^2 (2 (cnt_pb - cnt_pa) + 2) + v_q^2 (2 (cnt_qa - cnt_qb) + 2) for the segments p of i and q of j
// (0 when p = q). The estimate is the exact objective of the current assignment plus A and B times these.
//
// The rounding bound (u = 2^-53, C classes, I indicators, S segments, V_k the largest |value| of
// indicator k, M_k = |mean_k| + V_k, cmax the largest class size):
// - ComputeObjective: every t = (mean - inv * sum) * w has an absolute error of at most 3.01 u w M_k
//   (the class mean is at most V_k), every square at most 7.1 u (w M_k)^2, and the C + I (or C + S)
//   additions and the final products add at most (C + I + S + 3) u times the sum of the terms' bounds;
//   so |computed - exact| <= R = (C + I + S + 16) u (Q_I + Q_S), Q_I = |A| C sum_k (w_k M_k)^2 and
//   Q_S = |B| C sum_s (v_s (|e_s| + cmax))^2. Both the current and the tentative objective carry it.
// - The change: each g_kc is within 4 u w^2 inv M_k of its exact value and each P within
//   (I + 6) u Pb, Pb = sum_k V_k w_k^2 invmax M_k, so the linear part is within (8 (I + 6) + 24) u Pb;
//   the quadratic part within (I + 9) u 2 invmax^2 sum_k 4 w_k^2 V_k^2; the segment part within
//   40 u sum_s v_s^2 (2 cmax + 2).
// The margin used is twice the sum of 2 R and the change's bound. The estimate and its parts stay below
// 3 (Q_I + Q_S) + margin in magnitude, so 4 u (|threshold| + 3 (Q_I + Q_S) + margin) more covers the last
// additions and the comparison itself. A swap is scored exactly unless its estimate exceeds
// threshold - slack + both.
#pragma once

#include "placement/placement_model.h"
#include "placement/slack.h"

#include <cfloat>
#include <cmath>
#include <vector>

class SwapEstimator {
public:
    // Takes the model's current weights; they must not change while the estimator is used. It repeats
    // in the model the drift of the sums of every swap that it rules out.
    explicit SwapEstimator(PlacementModel& model);
    // The same estimator for another model that holds the same scoring state (assignment, sums and
    // weights): a copy of its tables, cheaper than building them anew.
    SwapEstimator(const SwapEstimator& other, PlacementModel& model);

    // False when the fast path cannot be used (values or weights that are not finite, a negative A);
    // every swap then needs its exact score.
    bool Enabled() const { return m_enabled; }

    // The assignment is the one whose objective (ComputeObjective) is given; recomputes everything.
    void Rebase(double objective);
    // Only classes a and b changed since the last rebase; objective as above. Ends the current row.
    void RebaseClasses(int a, int b, double objective);

    // The bound that an estimate must exceed to rule a swap out of threshold - E >= slack.
    double Limit(double threshold, double slack = kObjectiveSlack) const {
        return threshold - slack + m_margin + 4.0 * kUnitRoundoff * (std::fabs(threshold) + m_magnitude);
    }
    // True when the per-class sums of some indicator can drift through a swap and its undo.
    bool Drifts() const { return !m_inexact.empty(); }
    // Prepares the swaps of student o with later students (until the next rebase).
    void BeginRow(int o);
    // True when the swap of the row's student with student p (admissible, in another class) may satisfy
    // threshold - E >= slack, E being the objective ComputeObjective would give after it and
    // limit = Limit(threshold): the caller then scores it exactly. Otherwise the sums take the drift of
    // the swap and its undo.
    bool NeedsExactScore(int p, double limit) {
        if (!RulesOut(p, limit))
            return true;
        if (!m_inexact.empty())
            RepeatDrift(p);
        return false;
    }
    // The same test for any pair, without touching the sums (begins the row of i).
    bool MayPass(int i, int j, double threshold) {
        BeginRow(i);
        return !RulesOut(j, Limit(threshold));
    }
    // Around an exact score that is undone: notes the sums of classes a and b before, and accounts for
    // their drift after.
    void NoteSums(int a, int b);
    void AccountDrift();

    // Many students at once, for sums that do not drift. After PrepareBlockBounds (again after every
    // rebase), CollectCandidates appends the students p > row of class d (not the row's class) that
    // NeedsExactScore(p, limit) might pass, in no particular order, and passes over the others unseen.
    // With the linear part written as a square, the estimate for a student p of class d is
    //     K + F |z_p - c|^2 (+ the segment part),
    // F = A (inv_a^2 + inv_d^2), c = z_o - gamma / (2F), gamma_k the coefficient of z_pk in the linear
    // part, K the rest: so a student can pass only when z_p lies within a radius of c. The students of
    // each class are kept in runs of like students (equal values of the few-valued indicators such as
    // sex and region), each run sorted by the widest indicator: a run whose few-valued part alone lies
    // beyond the radius is passed over whole, and within a run only a window of the widest values is
    // looked at. The radius is widened by far more than every rounding (twice the margin and a relative
    // 1e-9), so nothing that RulesOut keeps is passed over.
    void PrepareBlockBounds();
    void CollectCandidates(int d, double limit, std::vector<int>& out) const;

    // Margin of the current weights and the estimated objective after the swap of i and j (for checks).
    double Margin() const { return m_margin; }
    double Estimate(int i, int j);

    static constexpr double kUnitRoundoff = DBL_EPSILON / 2;

private:
    bool RulesOut(int p, double limit) const {
        if (!m_enabled)
            return false;
        const int b = m_classOf[p];
        const double partial = m_objective + m_rowConstant[b] +
                               m_rowLinearFactor * (m_own[p] - m_rowLinear[p]) +
                               m_rowSegment[static_cast<std::size_t>(b) * m_segmentStride + m_segmentOf[p]];
        // The quadratic part is never negative (A >= 0), so the rest alone rules most swaps out.
        const double bound = limit + m_drift;
        if (partial > bound)
            return true;
        // The squares stop as soon as a partial total exceeds the bound.
        const double factor = m_indicatorFactor * (m_inverseSquares[m_rowClass] + m_inverseSquares[b]);
        const double* zi = m_weighted.data() + static_cast<std::size_t>(m_row) * m_stride;
        const double* zj = m_weighted.data() + static_cast<std::size_t>(p) * m_stride;
        double squares = 0.0;
        return SumSquares(zi, zj, squares, [&](double sum) { return partial + factor * sum > bound; });
    }
    double Quadratic(int i, int j, int a, int b) const {
        const double* zi = m_weighted.data() + static_cast<std::size_t>(i) * m_stride;
        const double* zj = m_weighted.data() + static_cast<std::size_t>(j) * m_stride;
        double squares = 0.0;
        SumSquares(zi, zj, squares, [](double) { return false; });
        return m_indicatorFactor * (m_inverseSquares[a] + m_inverseSquares[b]) * squares;
    }
    // |y - x|^2 over a padded row of m_weighted's layout, into squares, added in four lanes with the
    // widest-spread indicators first. Every partial total is at most the full one: after each group of
    // four, a partial total for which over holds ends the sum early (true, squares left at that total).
    template <typename Over>
    bool SumSquares(const double* x, const double* y, double& squares, Over over) const {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (int k = 0; k < m_stride; k += 4) {
            const double d0 = y[k] - x[k], d1 = y[k + 1] - x[k + 1];
            const double d2 = y[k + 2] - x[k + 2], d3 = y[k + 3] - x[k + 3];
            s0 += d0 * d0;
            s1 += d1 * d1;
            s2 += d2 * d2;
            s3 += d3 * d3;
            squares = (s0 + s1) + (s2 + s3);
            if (over(squares))
                return true;
        }
        return false;
    }
    bool ExactSums(int k) const;
    void ComputeMargin();
    void UpdateClass(int c);
    void UpdateOwn(int a, int b);
    void RepeatDrift(int p);

    PlacementModel* m_model;
    const int* m_classOf = nullptr;
    bool m_enabled = false;
    int m_n = 0;
    int m_classes = 0;
    int m_indicators = 0;
    int m_stride = 0;        // of m_weighted, I rounded up to a multiple of 4
    int m_segmentStride = 1; // S, at least 1
    double m_indicatorFactor = 0.0;
    double m_objective = 0.0; // exact objective of the current assignment
    double m_margin = 0.0;
    double m_magnitude = 0.0;             // bound of the estimate's magnitude, 3 (Q_I + Q_S) + margin
    double m_drift = 0.0;                 // widening of the margin by the drift since the last full rebase
    std::vector<double> m_weighted;       // [n x stride]: w_k * v_ks, widest spread first, zero padded
    std::vector<double> m_linear;         // [C x n]: P[s][c]
    std::vector<double> m_own;            // [n]: P[s][class of s]
    std::vector<double> m_gradient;       // [C x I]: g_kc
    std::vector<double> m_inverseSquares; // [C]
    std::vector<double> m_segmentSquares; // [S]: v_s^2
    std::vector<int> m_segmentOf;         // [n]: segment of each student, 0 without segments
    std::vector<int> m_inexact;           // indicators whose sums can drift
    std::vector<double> m_driftFactors;   // [I]: widening per unit of drift of one sum
    std::vector<double> m_notedSums;      // [2 x inexact]: sums of two classes before an exact score
    int m_notedA = -1;
    int m_notedB = -1;
    // The row of student o (class a): change = constant[b] + 2A (own[p] - P[p][a]) + segment[b][q].
    int m_row = -1;
    int m_rowClass = 0;
    double m_rowLinearFactor = 0.0;
    const double* m_rowLinear = nullptr;
    std::vector<double> m_rowConstant;   // [C]
    std::vector<double> m_rowSegment;    // [C x max(S, 1)]
    std::vector<double> m_rowSegmentMin; // [C]: least entry of each class's row of m_rowSegment
    std::vector<int> m_order;            // [I]: the indicator at each position of m_weighted's rows
    bool m_blockBoundsValid = false;
    std::vector<int> m_categorical;          // positions of the indicators with few distinct values (not 0)
    std::vector<double> m_categoricalCommon; // their most common values
    std::vector<std::vector<double>> m_categoricalValues; // their distinct values
    std::vector<int> m_groupOther;                        // [runs + 1]: each run's entries below
    std::vector<int> m_otherEntry;        // which few-valued indicator (index into m_categorical)
    std::vector<double> m_otherValue;     // the run's value of it, not the common one
    std::vector<int> m_likeOrder;         // every student, by those values and then the widest one
    std::vector<int> m_groupStart;        // [C + 1]: each class's first run of like students
    std::vector<int> m_groupBegin;        // [runs + 1]: where each run begins in the arrays below
    std::vector<int> m_classStart;        // [C + 1]: each class's range in the arrays below
    std::vector<int> m_sortedStudents;    // [n]: each class's students in the like order
    std::vector<double> m_sortedKeys;     // [n]: their widest weighted values
    std::vector<double> m_sortedRows;     // [n x stride]: their weighted rows
    mutable std::vector<double> m_centre; // [stride]: c of the row and a class, zero padded
    std::vector<double> m_shift;          // [C x C x stride]: gamma / (2F) for classes a, d
    std::vector<double> m_shiftSquares;   // [C x C]: |shift|^2
};
