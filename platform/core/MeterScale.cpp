/*
 * Maps a value onto the meter arc through clamp, fraction and angle, and builds evenly spaced tick
 * values with fixed-decimal labels.
 */
#include "MeterScale.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace platform {

double MeterScale::clamp(double value) const {
    const double lo = std::min(min, max), hi = std::max(min, max);
    if (std::isnan(value)) return min;
    return std::clamp(value, lo, hi);
}

double MeterScale::fraction(double value) const {
    if (max == min) return 0;
    return (clamp(value) - min) / (max - min);
}

// With the default 180° arc, the minimum points at 180 (left), the middle at 90 and the maximum at
// 0 (right).
double MeterScale::angleDegrees(double value) const { return 90 + arcDegrees / 2 - fraction(value) * arcDegrees; }

std::vector<double> MeterScale::tickValues() const {
    std::vector<double> out;
    if (ticks < 1) return out;
    if (ticks == 1) return {min};
    // Example: 0 to 100 with 5 ticks gives 0, 25, 50, 75 and 100.
    for (int i = 0; i < ticks; ++i) out.push_back(min + (max - min) * i / (ticks - 1));
    return out;
}

std::string MeterScale::tickLabel(double value) const {
    std::string picture = "0";
    if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '0');
    std::string text = FormatFloat(picture, value);
    // A value that rounds to zero reads without a sign.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

} // namespace platform
