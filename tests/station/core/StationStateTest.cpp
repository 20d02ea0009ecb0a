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

TEST(StationState, HoldsTheSkySourceCatalogue) {
    StationState s;
    EXPECT_EQ(s.SkySources[0].RaText, "19:59:28");
    EXPECT_EQ(s.SkySources[0].RaHours, 19.991);
    EXPECT_EQ(s.SkySources[0].Dec, 40.73);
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
