#include "station/core/SettingsFile.h"
#include "station/core/StationState.h"

#include <gtest/gtest.h>

using namespace station;

// What would stall or mislead the station if it started wrong: the buffer's
// semaphore free once, the no-file values in place before any settings, and
// the built-in location.
TEST(StationState, ConstructionLeavesTheStationUsable) {
    StationState s;
    setConstructionDefaults(s);
    EXPECT_EQ(s.CaptureBufferSemaphore.maximum(), 1);
    EXPECT_EQ(s.CaptureBufferSemaphore.count(), 1);
    EXPECT_EQ(s.HorizonUiSemaphore.maximum(), 1);
    EXPECT_EQ(s.MovingAverageLength, StationSettings{}.MovingAverageLength);
    EXPECT_EQ(s.Latitude, DefaultLocation::Latitude);
    EXPECT_EQ(s.Longitude, DefaultLocation::Longitude);
}

TEST(StationState, DefaultLocationIsConsistent) {
    // Degrees, minutes and seconds give the decimal position.
    EXPECT_NEAR(DefaultLocation::LatitudeDeg + DefaultLocation::LatitudeMin / 60 + DefaultLocation::LatitudeSec / 3600,
                DefaultLocation::Latitude, 1e-6);
    EXPECT_NEAR(DefaultLocation::LongitudeDeg + DefaultLocation::LongitudeMin / 60 +
                    DefaultLocation::LongitudeSec / 3600,
                DefaultLocation::Longitude, 1e-6);
}

TEST(StationState, SkySourceTable) {
    StationState s;
    // Cygnus A keeps declination and right ascension swapped.
    EXPECT_EQ(s.SkySources[0].RaText, "19:59:28");
    EXPECT_EQ(s.SkySources[0].RaHours, 40.73);
    EXPECT_EQ(s.SkySources[0].Dec, 19.991);
    EXPECT_EQ(s.SkySources[4].RaHours, 17.768);
    EXPECT_EQ(s.SkySources[4].Dec, -28.85);
    EXPECT_EQ(s.SkySources[6].RaHours, 23.151346666666665);
    EXPECT_EQ(s.SkySources[7].RaText, "05:08:03");
    EXPECT_EQ(s.SkySources[7].Dec, 26.0605556);
}

TEST(StationState, CaptureBufferCopyTakesAndGivesBackTheSemaphore) {
    StationState s;
    s.CaptureBuffer[0] = 7;
    s.CaptureBuffer[CaptureBufferBytes - 1] = 9;
    std::array<uint8_t, CaptureBufferBytes> copy{};
    s.copyCaptureBuffer(copy.data());
    EXPECT_EQ(copy[0], 7);
    EXPECT_EQ(copy[CaptureBufferBytes - 1], 9);
    EXPECT_EQ(s.CaptureBufferSemaphore.count(), 1);
}

// Expected ages from the proleptic Gregorian day number with the same
// single-precision steps, computed independently (Python, struct 'f').
TEST(StationState, MoonAge) {
    struct Case {
        int y, m, d;
        float age;
    };
    const Case cases[] = {
        {2000, 1, 6, 0.0f},
        {2026, 12, 13, 4.509525299072266f},
        {2024, 1, 15, 4.589730739593506f}, // January: month 13 of the year before
        {2024, 3, 1, 21.059770584106445f}, // March: no shift
        {2025, 2, 28, 1.1697369813919067f},
        {2026, 8, 5, 22.16011619567871f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(moonAgeDays(c.y, c.m, c.d), c.age) << c.y << "-" << c.m << "-" << c.d;
    for (int y = 1990; y <= 2040; y += 7)
        for (int m = 1; m <= 12; ++m) {
            float a = moonAgeDays(y, m, 17);
            EXPECT_GE(a, 0.0f);
            EXPECT_LE(a, 29.53f);
        }
}
