#include "placement/swap_estimator.h"

#include <algorithm>

namespace {

constexpr int kMaxDyadicScale = 40;

// Smallest q for which value * 2^q is an integer, or -1 above kMaxDyadicScale.
int DyadicScale(double value) {
    for (int q = 0; q <= kMaxDyadicScale; ++q) {
        const double scaled = std::ldexp(value, q);
        if (scaled == std::trunc(scaled))
            return q;
    }
    return -1;
}

bool AllFinite(const std::vector<double>& values, std::size_t count) {
    return values.size() >= count &&
           std::all_of(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count),
                       [](double v) { return std::isfinite(v); });
}

} // namespace

SwapEstimator::SwapEstimator(PlacementModel& model)
    : m_model(&model), m_classOf(model.m_classOf.data()), m_n(model.m_nStudentCount),
      m_classes(model.ClassCount()), m_indicators(model.m_nIndicatorCount),
      m_stride((model.m_nIndicatorCount + 3) / 4 * 4), m_segmentStride(std::max(model.m_nSegmentCount, 1)),
      m_indicatorFactor(model.m_dIndicatorFactor) {
    const auto classes = static_cast<std::size_t>(m_classes);
    const auto indicators = static_cast<std::size_t>(m_indicators);
    const auto segments = static_cast<std::size_t>(std::max(model.m_nSegmentCount, 0));
    m_enabled = m_n > 0 && m_classes > 0 && std::isfinite(model.m_dIndicatorFactor) &&
                std::isfinite(model.m_dSegmentFactor) && model.m_dIndicatorFactor >= 0.0 &&
                AllFinite(model.m_indicatorMeans, indicators) &&
                AllFinite(model.m_effectiveWeights, indicators) &&
                AllFinite(model.m_inverseClassCounts, classes) &&
                AllFinite(model.m_expectedPerClass, segments) && AllFinite(model.m_segmentWeights, segments);
    if (!m_enabled)
        return;

    // The indicators whose weighted values spread widest come first: their squares rule most swaps out.
    std::vector<double> spread(indicators, 0.0);
    for (int k = 0; k < m_indicators; ++k) {
        const double* values = model.m_indicatorValues[k];
        const auto [low, high] = std::minmax_element(values, values + m_n);
        spread[k] = std::fabs(model.m_effectiveWeights[k]) * (*high - *low);
    }
    std::vector<int> order(indicators);
    for (int k = 0; k < m_indicators; ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return spread[x] > spread[y]; });
    m_weighted.assign(static_cast<std::size_t>(m_n) * m_stride, 0.0);
    for (int position = 0; position < m_indicators; ++position) {
        const int k = order[position];
        const double w = model.m_effectiveWeights[k];
        const double* values = model.m_indicatorValues[k];
        for (int s = 0; s < m_n; ++s)
            m_weighted[static_cast<std::size_t>(s) * m_stride + position] = w * values[s];
    }
    m_order = order;
    // Like students together: by the values of the indicators with few distinct values (sex, regions,
    // categories), then by the widest one.
    for (int position = 1; position < m_indicators; ++position) {
        std::vector<double> distinct;
        for (int s = 0; s < m_n && distinct.size() <= 8; ++s) {
            const double z = m_weighted[static_cast<std::size_t>(s) * m_stride + position];
            if (std::find(distinct.begin(), distinct.end(), z) == distinct.end())
                distinct.push_back(z);
        }
        if (distinct.size() > 8)
            continue;
        // The value most students hold: a run lists only where it holds another.
        double common = distinct[0];
        int most = -1;
        for (double value : distinct) {
            int count = 0;
            for (int s = 0; s < m_n; ++s)
                count += m_weighted[static_cast<std::size_t>(s) * m_stride + position] == value;
            if (count > most) {
                most = count;
                common = value;
            }
        }
        m_categorical.push_back(position);
        m_categoricalCommon.push_back(common);
        m_categoricalValues.push_back(distinct);
    }
    m_likeOrder.resize(static_cast<std::size_t>(m_n));
    for (int s = 0; s < m_n; ++s)
        m_likeOrder[s] = s;
    if (m_stride > 0)
        std::stable_sort(m_likeOrder.begin(), m_likeOrder.end(), [&](int x, int y) {
            const double* zx = m_weighted.data() + static_cast<std::size_t>(x) * m_stride;
            const double* zy = m_weighted.data() + static_cast<std::size_t>(y) * m_stride;
            for (int position : m_categorical)
                if (zx[position] != zy[position])
                    return zx[position] < zy[position];
            return zx[0] < zy[0];
        });
    m_centre.assign(static_cast<std::size_t>(m_stride), 0.0);
    m_inverseSquares.resize(classes);
    for (std::size_t c = 0; c < classes; ++c)
        m_inverseSquares[c] = model.m_inverseClassCounts[c] * model.m_inverseClassCounts[c];
    m_segmentSquares.resize(segments);
    for (std::size_t s = 0; s < segments; ++s)
        m_segmentSquares[s] = model.m_segmentWeights[s] * model.m_segmentWeights[s];
    m_segmentOf.assign(m_n, 0);
    if (segments > 0)
        std::copy(model.m_segmentOf.begin(), model.m_segmentOf.begin() + m_n, m_segmentOf.begin());
    m_linear.assign(classes * m_n, 0.0);
    m_own.assign(m_n, 0.0);
    m_gradient.assign(classes * indicators, 0.0);
    m_rowConstant.assign(classes, 0.0);
    m_rowSegment.assign(classes * m_segmentStride, 0.0);
    m_rowSegmentMin.assign(classes, 0.0);
    for (int k = 0; k < m_indicators; ++k)
        if (!ExactSums(k))
            m_inexact.push_back(k);
    m_notedSums.assign(2 * m_inexact.size(), 0.0);
    ComputeMargin();
    m_enabled = std::isfinite(m_margin) && std::isfinite(m_magnitude);
}

SwapEstimator::SwapEstimator(const SwapEstimator& other, PlacementModel& model) : SwapEstimator(other) {
    m_model = &model;
    m_classOf = model.m_classOf.data();
    m_row = -1;
    m_rowLinear = nullptr;
    m_blockBoundsValid = false;
}

bool SwapEstimator::ExactSums(int k) const {
    const double* values = m_model->m_indicatorValues[k];
    int scale = 0;
    double magnitude = 0.0;
    for (int s = 0; s < m_n; ++s) {
        const int q = DyadicScale(values[s]);
        if (q < 0)
            return false;
        scale = std::max(scale, q);
        magnitude += std::fabs(values[s]);
    }
    if (!(std::ldexp(4.0 * magnitude, scale) < std::ldexp(1.0, DBL_MANT_DIG)))
        return false;
    const double* sums = m_model->m_classSums.data() + static_cast<std::size_t>(k) * m_classes;
    for (int c = 0; c < m_classes; ++c) {
        const double scaled = std::ldexp(sums[c], scale);
        if (scaled != std::trunc(scaled) || std::fabs(sums[c]) > magnitude)
            return false;
    }
    return true;
}

void SwapEstimator::ComputeMargin() {
    const PlacementModel& model = *m_model;
    const double u = kUnitRoundoff;
    const double a = std::fabs(model.m_dIndicatorFactor);
    const double b = std::fabs(model.m_dSegmentFactor);
    int largestClass = 0;
    for (int c = 0; c < m_classes; ++c)
        largestClass = std::max(largestClass, model.m_classCounts[c]);
    const double cmax = largestClass;
    double inverseMax = 0.0;
    for (int c = 0; c < m_classes; ++c)
        inverseMax = std::max(inverseMax, std::fabs(model.m_inverseClassCounts[c]));

    double termsI = 0.0, linear = 0.0, quadratic = 0.0;
    m_driftFactors.assign(m_indicators, 0.0);
    for (int k = 0; k < m_indicators; ++k) {
        const double* values = model.m_indicatorValues[k];
        double largest = 0.0;
        for (int s = 0; s < m_n; ++s)
            largest = std::max(largest, std::fabs(values[s]));
        const double w = std::fabs(model.m_effectiveWeights[k]);
        const double m = std::fabs(model.m_indicatorMeans[k]) + largest;
        termsI += (w * m) * (w * m);
        linear += largest * w * w * inverseMax * m;
        quadratic += 4.0 * w * w * largest * largest;
        m_driftFactors[k] =
            2.0 * a *
            (2.0 * w * w * inverseMax * (m + 1.0) + 8.0 * largest * w * w * inverseMax * inverseMax);
    }
    double termsS = 0.0, segment = 0.0;
    for (int s = 0; s < model.m_nSegmentCount; ++s) {
        const double v = std::fabs(model.m_segmentWeights[s]);
        const double e = std::fabs(model.m_expectedPerClass[s]) + cmax;
        termsS += (v * e) * (v * e);
        segment += v * v * (2.0 * cmax + 2.0);
    }
    const double classes = m_classes;
    const double indicators = m_indicators;
    const double segments = model.m_nSegmentCount;
    const double terms = a * classes * termsI + b * classes * termsS;
    const double full = (classes + indicators + segments + 16.0) * u * terms;
    const double change = a * ((8.0 * (indicators + 6.0) + 24.0) * u * linear +
                               (indicators + 9.0) * u * 2.0 * inverseMax * inverseMax * quadratic) +
                          b * 40.0 * u * segment;
    m_margin = 2.0 * (2.0 * full + change);
    m_magnitude = 3.0 * terms + m_margin;
}

void SwapEstimator::UpdateClass(int c) {
    const PlacementModel& model = *m_model;
    const double inverse = model.m_inverseClassCounts[c];
    double* gradient = m_gradient.data() + static_cast<std::size_t>(c) * m_indicators;
    for (int k = 0; k < m_indicators; ++k) {
        const double w = model.m_effectiveWeights[k];
        const double deviation = model.m_indicatorMeans[k] -
                                 inverse * model.m_classSums[static_cast<std::size_t>(k) * m_classes + c];
        gradient[k] = w * w * inverse * deviation;
    }
    double* linear = m_linear.data() + static_cast<std::size_t>(c) * m_n;
    std::fill_n(linear, m_n, 0.0);
    for (int k = 0; k < m_indicators; ++k) {
        const double g = gradient[k];
        const double* values = model.m_indicatorValues[k];
        for (int s = 0; s < m_n; ++s)
            linear[s] += values[s] * g;
    }
}

void SwapEstimator::UpdateOwn(int a, int b) {
    for (int s = 0; s < m_n; ++s) {
        const int c = m_classOf[s];
        if (c == a || c == b)
            m_own[s] = m_linear[static_cast<std::size_t>(c) * m_n + s];
    }
}

void SwapEstimator::PrepareBlockBounds() {
    if (!m_enabled)
        return;
    // Each class's students by the widest weighted value, with copies of their weighted rows in that
    // order so that a scan over a class's range reads memory in sequence.
    m_classStart.assign(static_cast<std::size_t>(m_classes) + 1, 0);
    for (int s = 0; s < m_n; ++s)
        ++m_classStart[m_classOf[s] + 1];
    for (int c = 0; c < m_classes; ++c)
        m_classStart[c + 1] += m_classStart[c];
    std::vector<int> next(m_classStart.begin(), m_classStart.end() - 1);
    m_sortedStudents.resize(static_cast<std::size_t>(m_n));
    m_sortedKeys.resize(static_cast<std::size_t>(m_n));
    m_sortedRows.resize(static_cast<std::size_t>(m_n) * m_stride);
    for (int s : m_likeOrder) {
        const int e = next[m_classOf[s]]++;
        m_sortedStudents[e] = s;
        const double* z = m_weighted.data() + static_cast<std::size_t>(s) * m_stride;
        m_sortedKeys[e] = m_stride > 0 ? z[0] : 0.0;
        std::copy(z, z + m_stride, m_sortedRows.data() + static_cast<std::size_t>(e) * m_stride);
    }
    // Runs of members with the same values of the few-valued indicators.
    m_groupStart.assign(static_cast<std::size_t>(m_classes) + 1, 0);
    m_groupBegin.clear();
    for (int c = 0; c < m_classes; ++c) {
        m_groupStart[c] = static_cast<int>(m_groupBegin.size());
        for (int e = m_classStart[c]; e < m_classStart[c + 1]; ++e) {
            const double* z = m_sortedRows.data() + static_cast<std::size_t>(e) * m_stride;
            const bool same =
                e > m_classStart[c] && std::all_of(m_categorical.begin(), m_categorical.end(),
                                                   [&](int k) { return z[k] == z[k - m_stride]; });
            if (!same)
                m_groupBegin.push_back(e);
        }
    }
    m_groupStart[m_classes] = static_cast<int>(m_groupBegin.size());
    m_groupBegin.push_back(m_n);
    // Where each run's few-valued indicators differ from the common values.
    m_groupOther.assign(1, 0);
    m_otherEntry.clear();
    m_otherValue.clear();
    for (std::size_t g = 0; g + 1 < m_groupBegin.size(); ++g) {
        const double* z = m_sortedRows.data() + static_cast<std::size_t>(m_groupBegin[g]) * m_stride;
        for (std::size_t e = 0; e < m_categorical.size(); ++e)
            if (z[m_categorical[e]] != m_categoricalCommon[e]) {
                m_otherEntry.push_back(static_cast<int>(e));
                m_otherValue.push_back(z[m_categorical[e]]);
            }
        m_groupOther.push_back(static_cast<int>(m_otherEntry.size()));
    }
    // shift = gamma / (2F) for every pair of classes: gamma_k, the coefficient of z_pk in the linear
    // part, is 2A (g_kd - g_ka) / w_k.
    const auto classes = static_cast<std::size_t>(m_classes);
    const auto stride = static_cast<std::size_t>(m_stride);
    m_shift.assign(classes * classes * stride, 0.0);
    m_shiftSquares.assign(classes * classes, 0.0);
    for (std::size_t a = 0; a < classes; ++a)
        for (std::size_t d = 0; d < classes; ++d) {
            const double factor = m_indicatorFactor * (m_inverseSquares[a] + m_inverseSquares[d]);
            if (!(factor > 0.0))
                continue;
            const double* ga = m_gradient.data() + a * m_indicators;
            const double* gd = m_gradient.data() + d * m_indicators;
            double* shift = m_shift.data() + (a * classes + d) * stride;
            double squares = 0.0;
            for (int position = 0; position < m_indicators; ++position) {
                const int k = m_order[position];
                const double w = m_model->m_effectiveWeights[k];
                shift[position] =
                    w != 0.0 ? 2.0 * m_indicatorFactor * (gd[k] - ga[k]) / (w * 2.0 * factor) : 0.0;
                squares += shift[position] * shift[position];
            }
            m_shiftSquares[a * classes + d] = squares;
        }
    m_blockBoundsValid = true;
}

void SwapEstimator::CollectCandidates(int d, double limit, std::vector<int>& out) const {
    const int a = m_rowClass;
    const double factor = m_indicatorFactor * (m_inverseSquares[a] + m_inverseSquares[d]);
    if (!m_enabled || !m_blockBoundsValid || !m_inexact.empty() || m_stride == 0 || !(factor > 0.0)) {
        for (int p = m_row + 1; p < m_n; ++p)
            if (m_classOf[p] == d)
                out.push_back(p);
        return;
    }
    // K = objective + constant[d] + 2F shift . z_o - F |shift|^2, with c = z_o - shift.
    const std::size_t pair = static_cast<std::size_t>(a) * m_classes + d;
    const double* shift = m_shift.data() + pair * m_stride;
    const double* zo = m_weighted.data() + static_cast<std::size_t>(m_row) * m_stride;
    double dot = 0.0, own = 0.0;
    for (int k = 0; k < m_indicators; ++k) {
        m_centre[k] = zo[k] - shift[k];
        dot += shift[k] * zo[k];
        own += zo[k] * zo[k];
    }
    const double rest = factor * m_shiftSquares[pair];
    const double constant = m_objective + m_rowConstant[d] + 2.0 * factor * dot - rest;
    // Far more than every rounding here and in RulesOut: twice the margin and a relative 1e-9 of the
    // sizes of every term (2F |shift . z_o| <= F (|z_o|^2 + |shift|^2)).
    const double slop =
        2.0 * m_margin + 1e-9 * (std::fabs(limit) + std::fabs(m_objective) + std::fabs(m_rowConstant[d]) +
                                 std::fabs(m_rowSegmentMin[d]) + 3.0 * factor * (own + m_shiftSquares[pair]));
    const double room = limit + m_drift + slop - constant - m_rowSegmentMin[d];
    if (!(room >= 0.0))
        return;
    const double reach = room / factor * (1.0 + 1e-9);
    // The few-valued indicators are the same for a whole run: their part of |z_p - c|^2 is the part of
    // the common values changed where the run holds others. Its rounding stays far below 1e-10 of the
    // largest such parts.
    double common = 0.0, scale = 0.0;
    for (std::size_t e = 0; e < m_categorical.size(); ++e) {
        const double c = m_centre[m_categorical[e]];
        common += (m_categoricalCommon[e] - c) * (m_categoricalCommon[e] - c);
        for (double value : m_categoricalValues[e])
            scale += (value - c) * (value - c);
    }
    const double* keys = m_sortedKeys.data();
    for (int g = m_groupStart[d]; g < m_groupStart[d + 1]; ++g) {
        const int first = m_groupBegin[g];
        const int last = m_groupBegin[g + 1];
        double fixed = common;
        for (int o = m_groupOther[g]; o < m_groupOther[g + 1]; ++o) {
            const int e = m_otherEntry[o];
            const double c = m_centre[m_categorical[e]];
            fixed += (m_otherValue[o] - c) * (m_otherValue[o] - c) -
                     (m_categoricalCommon[e] - c) * (m_categoricalCommon[e] - c);
        }
        fixed = fixed * (1.0 - 1e-9) - 1e-10 * scale;
        bool outside = fixed > reach;
        if (outside)
            continue;
        fixed = std::max(fixed, 0.0);
        const double radius = std::sqrt(reach - fixed) * (1.0 + 1e-9);
        const int begin =
            static_cast<int>(std::lower_bound(keys + first, keys + last, m_centre[0] - radius) - keys);
        const int end =
            static_cast<int>(std::upper_bound(keys + begin, keys + last, m_centre[0] + radius) - keys);
        for (int e = begin; e < end; ++e) {
            const double* zp = m_sortedRows.data() + static_cast<std::size_t>(e) * m_stride;
            double squares = 0.0;
            outside = SumSquares(m_centre.data(), zp, squares,
                                 [&](double sum) { return sum * (1.0 - 1e-9) > reach; });
            if (!outside && m_sortedStudents[e] > m_row)
                out.push_back(m_sortedStudents[e]);
        }
    }
}

void SwapEstimator::Rebase(double objective) {
    m_objective = objective;
    m_row = -1;
    m_drift = 0.0;
    m_blockBoundsValid = false;
    if (!m_enabled)
        return;
    for (int c = 0; c < m_classes; ++c)
        UpdateClass(c);
    for (int s = 0; s < m_n; ++s)
        m_own[s] = m_linear[static_cast<std::size_t>(m_classOf[s]) * m_n + s];
}

void SwapEstimator::RebaseClasses(int a, int b, double objective) {
    m_objective = objective;
    m_row = -1;
    m_blockBoundsValid = false;
    if (!m_enabled)
        return;
    UpdateClass(a);
    if (b != a)
        UpdateClass(b);
    UpdateOwn(a, b);
}

void SwapEstimator::BeginRow(int o) {
    if (m_enabled && m_drift > 0.25 * m_margin)
        Rebase(m_model->ComputeObjective());
    m_row = o;
    if (!m_enabled)
        return;
    const PlacementModel& model = *m_model;
    const int a = m_classOf[o];
    m_rowClass = a;
    const double factor = model.m_dIndicatorFactor;
    m_rowLinearFactor = 2.0 * factor;
    m_rowLinear = m_linear.data() + static_cast<std::size_t>(a) * m_n;
    const double ownO = m_rowLinear[o];
    for (int c = 0; c < m_classes; ++c)
        m_rowConstant[c] = 2.0 * factor * (ownO - m_linear[static_cast<std::size_t>(c) * m_n + o]);
    const int segments = model.m_nSegmentCount;
    if (segments <= 0)
        return;
    const int p = m_segmentOf[o];
    const double* cp = model.m_segmentClassCounts.data() + static_cast<std::size_t>(p) * m_classes;
    const double segmentFactor = model.m_dSegmentFactor;
    for (int c = 0; c < m_classes; ++c) {
        double least = HUGE_VAL;
        const double leaving = m_segmentSquares[p] * (2.0 * (cp[c] - cp[a]) + 2.0);
        for (int q = 0; q < segments; ++q) {
            double change = 0.0;
            if (q != p) {
                const double* cq =
                    model.m_segmentClassCounts.data() + static_cast<std::size_t>(q) * m_classes;
                change = segmentFactor * (leaving + m_segmentSquares[q] * (2.0 * (cq[a] - cq[c]) + 2.0));
            }
            m_rowSegment[static_cast<std::size_t>(c) * m_segmentStride + q] = change;
            least = std::min(least, change);
        }
        m_rowSegmentMin[c] = least;
    }
}

double SwapEstimator::Estimate(int i, int j) {
    BeginRow(i);
    const int b = m_classOf[j];
    return m_objective + m_rowConstant[b] + m_rowLinearFactor * (m_own[j] - m_rowLinear[j]) +
           m_rowSegment[static_cast<std::size_t>(b) * m_segmentStride + m_segmentOf[j]] +
           Quadratic(i, j, m_rowClass, b);
}

void SwapEstimator::RepeatDrift(int p) {
    const int a = m_rowClass;
    const int b = m_classOf[p];
    for (int k : m_inexact) {
        const double x = m_model->m_indicatorValues[k][m_row];
        const double y = m_model->m_indicatorValues[k][p];
        double* sums = m_model->m_classSums.data() + static_cast<std::size_t>(k) * m_classes;
        // The swap: a loses x and gains y, b loses y and gains x; the undo: b loses x and gains y, a
        // loses y and gains x. Each class's four steps in their order, each result stored.
        const double oldA = sums[a];
        double sumA = oldA - x;
        sumA = sumA + y;
        sumA = sumA - y;
        sumA = sumA + x;
        const double oldB = sums[b];
        double sumB = oldB - y;
        sumB = sumB + x;
        sumB = sumB - x;
        sumB = sumB + y;
        sums[a] = sumA;
        sums[b] = sumB;
        m_drift += m_driftFactors[k] * (std::fabs(sumA - oldA) + std::fabs(sumB - oldB));
    }
}

void SwapEstimator::NoteSums(int a, int b) {
    m_notedA = a;
    m_notedB = b;
    for (std::size_t e = 0; e < m_inexact.size(); ++e) {
        const double* sums = m_model->m_classSums.data() + static_cast<std::size_t>(m_inexact[e]) * m_classes;
        m_notedSums[2 * e] = sums[a];
        m_notedSums[2 * e + 1] = sums[b];
    }
}

void SwapEstimator::AccountDrift() {
    for (std::size_t e = 0; e < m_inexact.size(); ++e) {
        const int k = m_inexact[e];
        const double* sums = m_model->m_classSums.data() + static_cast<std::size_t>(k) * m_classes;
        m_drift += m_driftFactors[k] * (std::fabs(sums[m_notedA] - m_notedSums[2 * e]) +
                                        std::fabs(sums[m_notedB] - m_notedSums[2 * e + 1]));
    }
}
