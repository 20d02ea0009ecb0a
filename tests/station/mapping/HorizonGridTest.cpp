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

// Limits from a hand-edited settings file can be any real.
TEST(HorizonGrid, CountsBeyondTheIntRangeAreHeldToIt) {
    EXPECT_EQ(station::horizonSampleCount(0, 1e300, 0, 90, 1), INT32_MAX);      // settings line 67 = 1e300
    EXPECT_EQ(station::horizonSampleCount(-1e300, 1e300, 0, 1e300, 1), INT32_MAX); // infinite product
    EXPECT_EQ(station::horizonSampleCount(0, 1e300, 0, -1e300, 1), INT32_MIN);
    EXPECT_EQ(station::horizonSampleCount(0, 1e300, 0, 0, 1e-300), INT32_MAX);
    EXPECT_EQ(station::horizonSampleCount(0, 1e300, -1e300, -1e300, 1e300), 2);  // 2 x 1
    EXPECT_EQ(station::horizonSampleCount(0, 10, 0, 10, 0), 0);
}
