#include "station/mapping/HorizonGrid.h"

#include <gtest/gtest.h>

TEST(HorizonGrid, SampleCount) {
    // 360 azimuth positions x 91 elevation rows at the default limits.
    EXPECT_EQ(station::horizonSampleCount(0, 359, 0, 90, 1), 32760);
    EXPECT_EQ(station::horizonSampleCount(0, 350, 0, 90, 5), 71 * 19);
    EXPECT_EQ(station::horizonSampleCount(30, 90, 0, 90, 3), 21 * 31);
    // A step that does not divide the span: the product is truncated.
    EXPECT_EQ(station::horizonSampleCount(0, 10, 0, 10, 4), 12); // 3.5 x 3.5 = 12.25
}
