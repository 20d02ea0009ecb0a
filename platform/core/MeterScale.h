#pragma once
// The scale of a needle meter: where a value points on the arc, which values
// carry labelled ticks and how their labels read. The drawing is the
// meter widget's; the rules live here so that they are tested without one.
#include <string>
#include <vector>

namespace platform {

struct MeterScale {
    double min = 0;
    double max = 100;
    double arcDegrees = 180; // the arc is symmetric about the vertical
    int ticks = 5;           // labelled ticks, both ends included
    int decimals = 1;        // decimals of the tick labels

    // The value as the needle shows it: beyond the scale it stays at the
    // scale's end (also for an inverted range); a value that is not a number
    // rests at the minimum.
    double clamp(double value) const;
    // 0 at the minimum's end of the arc, 1 at the maximum's.
    double fraction(double value) const;
    // Direction of the needle in degrees, counter-clockwise from the right
    // (90 points straight up, at the middle of the arc).
    double angleDegrees(double value) const;

    std::vector<double> tickValues() const;
    std::string tickLabel(double value) const;
};

} // namespace platform
