#pragma once
#include <cstdint>

namespace station {

// Readings of a noise horizon map over the limits (degrees) at one step in
// both axes: ((azMax - azMin) / step + 1) x ((elMax - elMin) / step + 1),
// truncated to a whole number and held to the int range (0 when undefined).
int32_t horizonSampleCount(double azMinDeg, double azMaxDeg, double elMinDeg, double elMaxDeg, double stepDeg);

} // namespace station
