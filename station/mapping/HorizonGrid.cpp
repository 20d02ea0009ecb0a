#include "HorizonGrid.h"

#include <cmath>
#include <limits>

namespace station {

int32_t horizonSampleCount(double azMinDeg, double azMaxDeg, double elMinDeg, double elMaxDeg, double stepDeg) {
    if (!(stepDeg > 0)) return 0;
    const double count = std::trunc(((azMaxDeg - azMinDeg) / stepDeg + 1) * ((elMaxDeg - elMinDeg) / stepDeg + 1));
    // Limits from a hand-edited settings file can be any real: a count that
    // no int holds shows as the nearest one instead of an undefined cast.
    if (std::isnan(count)) return 0;
    if (count >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (count <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(count);
}

} // namespace station
