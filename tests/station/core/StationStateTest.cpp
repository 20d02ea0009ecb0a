#include "station/core/SettingsFile.h"
#include "station/core/StationState.h"

#include <gtest/gtest.h>

#include <optional>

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

// A copy takes and gives back the semaphore; it copies only bytes written
// since the caller's last copy, and gives up, changing nothing, when the
// buffer stays held (a read that hangs).
TEST(StationState, CaptureBufferCopyIsBoundedAndCopiesOnlyNewBytes) {
    StationState s;
    s.CaptureBuffer[0] = 7;
    s.CaptureBuffer[CaptureBufferBytes - 1] = 9;
    s.CaptureBufferTime = {1000, 50};
    std::array<uint8_t, CaptureBufferBytes> copy{};
    CaptureBlockTime time;
    const std::optional<uint64_t> first = s.copyCaptureBufferIfWritten(copy.data(), ~uint64_t{0}, 0, &time);
    ASSERT_EQ(first, 0u);
    EXPECT_EQ(copy[0], 7);
    EXPECT_EQ(copy[CaptureBufferBytes - 1], 9);
    EXPECT_EQ(time.endUs, 1000);
    EXPECT_EQ(s.CaptureBufferSemaphore.count(), 1);

    s.CaptureBuffer[0] = 8;
    EXPECT_EQ(s.copyCaptureBufferIfWritten(copy.data(), *first, 0), 0u);
    EXPECT_EQ(copy[0], 7); // the same generation: not copied again
    ++s.CaptureBufferGeneration;
    EXPECT_EQ(s.copyCaptureBufferIfWritten(copy.data(), *first, 0), 1u);
    EXPECT_EQ(copy[0], 8);

    ASSERT_TRUE(s.CaptureBufferSemaphore.wait());
    s.CaptureBuffer[0] = 6;
    ++s.CaptureBufferGeneration;
    EXPECT_EQ(s.copyCaptureBufferIfWritten(copy.data(), 1, 20, &time), std::nullopt);
    EXPECT_EQ(copy[0], 8);
    s.CaptureBufferSemaphore.release();
    EXPECT_EQ(s.CaptureBufferSemaphore.count(), 1);
}

// The receiver is tuned to what was set last; only a change while a
// measurement runs makes its caption out of date.
TEST(StationState, RetuningMarksOnlyARunningReceiverThatChanges) {
    struct Case {
        uint8_t running;
        int32_t frequencyHz, gainTenthsDb;
        bool marked;
    };
    for (const Case c : {Case{1, 1300000000, 300, false}, Case{1, 20000000, 300, true}, Case{1, 1300000000, 305, true},
                         Case{0, 20000000, 305, false}}) {
        StationState s;
        s.CenterFrequency = 1300000000;
        s.TuningFrequencyHz = 1300000000;
        s.TunerGain = 300;
        s.NoisePlotRunning = c.running;
        EXPECT_EQ(s.retuneReceiver(c.frequencyHz, c.gainTenthsDb), c.marked) << c.frequencyHz << " " << c.gainTenthsDb;
        EXPECT_EQ(s.CenterFrequency, c.frequencyHz);
        EXPECT_EQ(s.TuningFrequencyHz, c.frequencyHz);
        EXPECT_EQ(s.TunerGain, c.gainTenthsDb);
    }
}

// Reports dated by arrival: the ones either side of a moment, and the
// position on the line between them. Expected values by hand.
TEST(PositionHistory, ReportsEitherSideOfAMomentAndThePositionBetweenThem) {
    PositionHistory h;
    EXPECT_FALSE(h.lastAtOrBefore(0));
    EXPECT_FALSE(h.firstAtOrAfter(0));
    for (int k = 0; k < 4; ++k) h.add({1000 + 75000 * k, 160.0f + 0.45f * static_cast<float>(k)}); // 6 deg/s
    struct Case {
        int64_t us;
        std::optional<int64_t> before, after;
        std::optional<float> position;
    };
    const Case cases[] = {
        {500, std::nullopt, 1000, 160.0f},          // before the first: the first alone
        {1000, 1000, 1000, 160.0f},                 // on a report: that report both ways
        {46000, 1000, 76000, 160.27f},              // 45 ms after the first: 6 deg/s x 45 ms
        {151000, 151000, 151000, 160.9f},
        {200000, 151000, 226000, 161.194f},         // 49 ms after 160.9: + 0.294
        {300000, 226000, std::nullopt, 161.35f},    // after the last: the last alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.us);
        const auto before = h.lastAtOrBefore(c.us);
        const auto after = h.firstAtOrAfter(c.us);
        ASSERT_EQ(before.has_value(), c.before.has_value());
        ASSERT_EQ(after.has_value(), c.after.has_value());
        if (before) EXPECT_EQ(before->atUs, *c.before);
        if (after) EXPECT_EQ(after->atUs, *c.after);
        const auto p = positionAt(c.us, before, after);
        ASSERT_TRUE(p);
        EXPECT_NEAR(*p, *c.position, 0.002f);
    }
    EXPECT_FALSE(positionAt(0, std::nullopt, std::nullopt));
}

// The history keeps the newest reports; the oldest are forgotten, never
// mistaken for newer ones.
TEST(PositionHistory, ALongRunForgetsItsOldestReports) {
    PositionHistory h;
    for (int k = 0; k < 1000; ++k) h.add({int64_t{1000} * k, static_cast<float>(k)});
    EXPECT_FALSE(h.lastAtOrBefore(500000));
    EXPECT_EQ(h.firstAtOrAfter(0)->atUs, 1000 * (1000 - 256));
    EXPECT_EQ(h.lastAtOrBefore(999999)->azimuthDeg, 999.0f);
    EXPECT_FALSE(h.firstAtOrAfter(1000000));
    const std::vector<PositionReport> kept = h.newestFirst();
    ASSERT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept.front().azimuthDeg, 999.0f);
    EXPECT_EQ(kept.back().azimuthDeg, 744.0f);
}

// A report is published with its arrival date.
TEST(StationState, AnAzimuthReportKeepsItsArrivalDate) {
    StationState s;
    s.publishRotatorAzimuth(170.5f, 123456);
    EXPECT_EQ(s.RotatorAzimuth.load(), 170.5f);
    const auto r = s.AzimuthReports.lastAtOrBefore(200000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->atUs, 123456);
    EXPECT_EQ(r->azimuthDeg, 170.5f);
}
