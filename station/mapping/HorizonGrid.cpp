#include "HorizonGrid.h"

namespace station {

int32_t horizonSampleCount(double azMinDeg, double azMaxDeg, double elMinDeg, double elMaxDeg, double stepDeg) {
    if (stepDeg <= 0) return 0;
    const double count = ((azMaxDeg - azMinDeg) / stepDeg + 1) * ((elMaxDeg - elMinDeg) / stepDeg + 1);
    return static_cast<int32_t>(count);
}

} // namespace station
