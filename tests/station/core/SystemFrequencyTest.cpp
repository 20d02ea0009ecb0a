#include "station/core/SystemFrequency.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(SystemFrequency, LoPlusWholeTuningMegahertz) {
    struct Case {
        int64_t loMhz, tuningHz;
        int32_t mhz;
    };
    const Case cases[] = {
        {0, 1420000000, 1420},
        {100, 1296999999, 1396},          // the fraction is dropped
        {-50, 24000000, -26},
        {-9750, 1300000000, -8450},       // converter above the band
        {2147483647, 1300000000, 2147483647},   // would be -2147482349 in 32 bits
        {2147482347, 1300000000, 2147483647},   // one over the limit
        {2147482346, 1300000000, 2147483646},   // just inside
        {-2147483647 - 1, 0, -2147483647 - 1},
        {-2147483647 - 1, -1000000, -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(station::systemFrequencyMhz(c.loMhz, c.tuningHz), c.mhz) << c.loMhz;
}
