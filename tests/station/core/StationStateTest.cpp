#include "station/core/StationState.h"

#include <gtest/gtest.h>

using namespace station;

TEST(StationState, ConstructionDefaults) {
    StationState s;
    setConstructionDefaults(s);
    EXPECT_EQ(s.RtPointIndex, 1000);
    EXPECT_EQ(s.ChartPointCount, 0);
    EXPECT_EQ(s.PiValue, 3.14);
    EXPECT_EQ(s.Boltzmann, 1.38e-23);
    EXPECT_EQ(s.TExtra, 0.0f);
    EXPECT_EQ(s.SunTickCount, 1);
    EXPECT_EQ(s.MoonTickCount, 1);
    EXPECT_EQ(s.SkyExplorerUnopened, 1);
    EXPECT_EQ(s.FirstPlot, 1);
    EXPECT_EQ(s.PlotSpeedPosition, 300);
    EXPECT_EQ(s.PlotSpeedMax, 300);
    EXPECT_EQ(s.LocationName, "Default");
    EXPECT_EQ(s.LatitudeHemisphere, "N");
    EXPECT_EQ(s.LongitudeHemisphere, "E");
    EXPECT_EQ(s.QraLocator.size(), 8u);
    for (const auto& p : s.RotatorPresets) {
        EXPECT_EQ(p.Name, "NA");
        EXPECT_EQ(p.Enabled, 0);
        EXPECT_EQ(p.Azimuth, 0.0f);
    }
    EXPECT_EQ(s.CaptureBufferSemaphore.maximum(), 1);
    EXPECT_EQ(s.CaptureBufferSemaphore.count(), 1);
    EXPECT_EQ(s.HorizonUiSemaphore.maximum(), 1);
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
