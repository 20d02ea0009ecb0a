#include "SystemFrequency.h"

#include <algorithm>
#include <limits>

namespace station {

int32_t systemFrequencyMhz(int64_t loFrequencyMhz, int64_t tuningFrequencyHz) {
    // Both inputs are 32-bit values in practice; 64 bits hold their sum.
    const int64_t mhz = loFrequencyMhz + tuningFrequencyHz / 1000000;
    return static_cast<int32_t>(
        std::clamp<int64_t>(mhz, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace station
