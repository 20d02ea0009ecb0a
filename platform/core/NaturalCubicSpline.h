#pragma once
// Interpolating natural cubic spline: piecewise cubic through the points with
// continuous first and second derivatives and a second derivative of 0 at
// both end points. Used by the solar flux interpolation and the viewer's
// resampling of noise scans.
#include <span>
#include <vector>

namespace platform {

class NaturalCubicSpline {
public:
    // Abscissae strictly increasing, at least two points (two give the
    // straight line through them); anything else throws std::invalid_argument.
    NaturalCubicSpline(std::span<const double> x, std::span<const double> y);

    // The spline's value at x; beyond the first and last point it continues
    // as the straight line with the spline's slope at that end.
    double operator()(double x) const;

    // Whether x lies within [first point, last point].
    bool covers(double x) const { return x >= x_.front() && x <= x_.back(); }

private:
    std::vector<double> x_, y_, m_; // m_: second derivatives at the points
};

} // namespace platform
