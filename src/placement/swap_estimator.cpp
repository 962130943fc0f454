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
    : m_model(model), m_classOf(model.m_classOf.data()), m_n(model.m_nStudentCount),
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

    m_weighted.assign(static_cast<std::size_t>(m_n) * m_stride, 0.0);
    for (int k = 0; k < m_indicators; ++k) {
        const double w = model.m_effectiveWeights[k];
        const double* values = model.m_indicatorValues[k];
        for (int s = 0; s < m_n; ++s)
            m_weighted[static_cast<std::size_t>(s) * m_stride + k] = w * values[s];
    }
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
    for (int k = 0; k < m_indicators; ++k)
        if (!ExactSums(k))
            m_inexact.push_back(k);
    m_notedSums.assign(2 * m_inexact.size(), 0.0);
    ComputeMargin();
    m_enabled = std::isfinite(m_margin) && std::isfinite(m_magnitude);
}

bool SwapEstimator::ExactSums(int k) const {
    const double* values = m_model.m_indicatorValues[k];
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
    const double* sums = m_model.m_classSums.data() + static_cast<std::size_t>(k) * m_classes;
    for (int c = 0; c < m_classes; ++c) {
        const double scaled = std::ldexp(sums[c], scale);
        if (scaled != std::trunc(scaled) || std::fabs(sums[c]) > magnitude)
            return false;
    }
    return true;
}

void SwapEstimator::ComputeMargin() {
    const PlacementModel& model = m_model;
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
    const PlacementModel& model = m_model;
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

void SwapEstimator::Rebase(double objective) {
    m_objective = objective;
    m_row = -1;
    m_drift = 0.0;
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
    if (!m_enabled)
        return;
    UpdateClass(a);
    if (b != a)
        UpdateClass(b);
    UpdateOwn(a, b);
}

void SwapEstimator::BeginRow(int o) {
    if (m_enabled && m_drift > 0.25 * m_margin)
        Rebase(m_model.ComputeObjective());
    m_row = o;
    if (!m_enabled)
        return;
    const PlacementModel& model = m_model;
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
    for (int c = 0; c < m_classes; ++c)
        for (int q = 0; q < segments; ++q) {
            double change = 0.0;
            if (q != p) {
                const double* cq =
                    model.m_segmentClassCounts.data() + static_cast<std::size_t>(q) * m_classes;
                change = model.m_dSegmentFactor * (m_segmentSquares[p] * (2.0 * (cp[c] - cp[a]) + 2.0) +
                                                   m_segmentSquares[q] * (2.0 * (cq[a] - cq[c]) + 2.0));
            }
            m_rowSegment[static_cast<std::size_t>(c) * m_segmentStride + q] = change;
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
        const double x = m_model.m_indicatorValues[k][m_row];
        const double y = m_model.m_indicatorValues[k][p];
        double* sums = m_model.m_classSums.data() + static_cast<std::size_t>(k) * m_classes;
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
        const double* sums = m_model.m_classSums.data() + static_cast<std::size_t>(m_inexact[e]) * m_classes;
        m_notedSums[2 * e] = sums[a];
        m_notedSums[2 * e + 1] = sums[b];
    }
}

void SwapEstimator::AccountDrift() {
    for (std::size_t e = 0; e < m_inexact.size(); ++e) {
        const int k = m_inexact[e];
        const double* sums = m_model.m_classSums.data() + static_cast<std::size_t>(k) * m_classes;
        m_drift += m_driftFactors[k] * (std::fabs(sums[m_notedA] - m_notedSums[2 * e]) +
                                        std::fabs(sums[m_notedB] - m_notedSums[2 * e + 1]));
    }
}
