/*
 * Solves once, in the constructor, for the second derivatives at the points; operator() then
 * evaluates the cubic of the segment that holds x, or the tangent line at the nearer end outside
 * the points.
 */
#include "platform/core/NaturalCubicSpline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

NaturalCubicSpline::NaturalCubicSpline(std::span<const double> x, std::span<const double> y)
    : x_(x.begin(), x.end()), y_(y.begin(), y.end()) {
    const size_t n = x_.size();
    if (n < 2 || y_.size() != n)
        throw std::invalid_argument("a spline needs at least two points, as many values as abscissae");
    for (size_t i = 0; i + 1 < n; ++i)
        if (!(x_[i + 1] > x_[i])) // also refuses NaN
            throw std::invalid_argument("spline abscissae must increase strictly");

    // Tridiagonal system for the inner second derivatives (Thomas algorithm);
    // the natural ends fix m[0] = m[n-1] = 0.
    m_.assign(n, 0.0);
    // Two points leave no inner unknowns, and with both second derivatives at 0 the spline is the
    // straight line through them.
    if (n == 2)
        return;
    std::vector<double> diag(n, 0.0), rhs(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double h0 = x_[i] - x_[i - 1], h1 = x_[i + 1] - x_[i];
        diag[i] = 2.0 * (h0 + h1);
        rhs[i] = 6.0 * ((y_[i + 1] - y_[i]) / h1 - (y_[i] - y_[i - 1]) / h0);
    }
    // Forward elimination: the matrix is symmetric, so the width x_i - x_(i-1) is both row i's
    // sub-diagonal and row i-1's super-diagonal.
    for (size_t i = 2; i + 1 < n; ++i) {
        const double sub = x_[i] - x_[i - 1];
        const double w = sub / diag[i - 1];
        diag[i] -= w * sub;
        rhs[i] -= w * rhs[i - 1];
    }
    // Back substitution: the last inner row has no term beyond it because m[n-1] is 0, and the
    // loop stops once size_t i reaches 0, since n ≥ 3 makes n-2 ≥ 1.
    for (size_t i = n - 2; i >= 1; --i) {
        const double sup = x_[i + 1] - x_[i];
        m_[i] = (rhs[i] - (i + 2 < n ? sup * m_[i + 1] : 0.0)) / diag[i];
    }
}

double NaturalCubicSpline::operator()(double x) const {
    const size_t n = x_.size();
    if (x < x_.front()) {
        const double h = x_[1] - x_[0];
        const double slope = (y_[1] - y_[0]) / h - h * (2.0 * m_[0] + m_[1]) / 6.0;
        return y_[0] + slope * (x - x_[0]);
    }
    if (x > x_.back()) {
        const double h = x_[n - 1] - x_[n - 2];
        const double slope = (y_[n - 1] - y_[n - 2]) / h + h * (m_[n - 2] + 2.0 * m_[n - 1]) / 6.0;
        return y_[n - 1] + slope * (x - x_[n - 1]);
    }
    size_t i = static_cast<size_t>(std::upper_bound(x_.begin(), x_.end(), x) - x_.begin());
    // An x equal to the last point gets n from upper_bound and is clamped into the last segment:
    // for x_ {0, 1, 2}, x = 2 gives i = 1.
    i = std::clamp<size_t>(i, 1, n - 1) - 1; // segment [x_i, x_i+1]
    const double h = x_[i + 1] - x_[i];
    const double a = (x_[i + 1] - x) / h, b = (x - x_[i]) / h;
    return a * y_[i] + b * y_[i + 1] +
           ((a * a * a - a) * m_[i] + (b * b * b - b) * m_[i + 1]) * h * h / 6.0;
}

} // namespace platform
