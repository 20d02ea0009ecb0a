#include "FakeRotatorHost.h"
#include "station/mapping/ScanRun.h"
#include "station/sky/RotatorProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace station::scan;

namespace {

ScanSettings defaults() {
    ScanSettings s;
    s.startAzimuthDeg = 180;
    s.startElevationDeg = 45;
    s.stepDeg = 5.0f;
    s.accuracyDeg = 0.1f;
    s.dampingMs = 500;
    return s;
}

const std::string Stop = "<PST><STOP>1</STOP></PST>";

} // namespace

TEST(ScanSpiral, PointsAsDrawn) {
    // Multipliers of points 1..25, read off the drawing of the spiral.
    const int az[] = {0, -1, -1, 0, 1, 1, 1, 0, -1, -2, -2, -2, -2, -1, 0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2};
    const int el[] = {0, 0, 1, 1, 1, 0, -1, -1, -1, -1, 0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2};
    for (int i = 0; i < PointCount; ++i) {
        EXPECT_EQ(Spiral[i].azimuth, az[i]) << i + 1;
        EXPECT_EQ(Spiral[i].elevation, el[i]) << i + 1;
    }
}

TEST(ScanSpiral, CorrectedAzimuthStep) {
    struct Case { double el, step; };
    for (const Case c : {Case{0, 5.0}, {30, 5.772771}, {45, 7.068814}, {60, 9.993186}, {80, 28.751742}})
        EXPECT_NEAR(*correctedAzimuthStepDeg(5.0, c.el), c.step, 1e-6) << c.el;
    EXPECT_FALSE(correctedAzimuthStepDeg(10.0, 89.9).has_value());
}

TEST(ScanStart, LimitChecks) {
    struct Case {
        double az, el, step;
        bool correction;
        int azMin, azMax;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        {180, 45, 5, false, 0, 360, nullptr},
        {180, 45, 5, false, 0, 180, "Sarvenholt Error:\nMax Azimuth for search exceeds Max azimuth limit"},
        {180, 45, 5, false, 180, 360, "Sarvenholt Error:\nMin Azimuth for search is lower than Min aziumth limit"},
        {180, 5, 5, false, 0, 360, "Sarvenholt Error:\nMin Elevation for search must be >= 0 deg."},
        {180, 5, 5, true, 0, 360, "Sarvenholt Error:\nMin Elevation for search must be >= 0 deg."},
        {180, 10, 5, false, 0, 360, nullptr},
        // The start row is 2 x 7.07 wide and fits 200, the top row (55 deg.,
        // 8.7 deg. steps) does not.
        {180, 45, 5, true, 0, 195, "Sarvenholt Error:\nMax Azimuth for search exceeds Max azimuth limit"},
        {180, 80, 5, true, 0, 360, "Sarvenholt Error:\nThe azimuth step cannot be corrected this close to the zenith."},
    };
    for (const Case& c : cases) {
        ScanSettings s = defaults();
        s.startAzimuthDeg = c.az;
        s.startElevationDeg = c.el;
        s.stepDeg = c.step;
        s.azimuthCorrection = c.correction;
        s.azimuthMinDeg = c.azMin;
        s.azimuthMaxDeg = c.azMax;
        const auto message = checkScanStart(s);
        if (c.message)
            EXPECT_EQ(message.value_or("accepted"), QString::fromUtf8(c.message)) << c.az << " " << c.el;
        else
            EXPECT_FALSE(message.has_value()) << message->toStdString();
    }
}

TEST(ScanRun, CompleteScanVisitsTheSpiralAndFindsThePeak) {
    FakeRotatorHost host;
    host.speed = 2; // degrees per second: every move takes several polls
    const ScanResult r = runScan(defaults(), host);

    ASSERT_TRUE(r.complete());
    EXPECT_TRUE(r.failure.isEmpty());
    ASSERT_GE(host.commands("ELEVATION").size(), 25u);
    for (int i = 0; i < PointCount; ++i) {
        EXPECT_DOUBLE_EQ(r.azimuthDeg[i], 180 + 5.0 * Spiral[i].azimuth) << i + 1;
        EXPECT_DOUBLE_EQ(r.elevationDeg[i], 45 + 5.0 * Spiral[i].elevation) << i + 1;
        EXPECT_TRUE(r.measured[i]);
    }
    // Point 2 at 175/45, point 13 at 170/55, point 21 at 190/35.
    EXPECT_DOUBLE_EQ(r.azimuthDeg[1], 175);
    EXPECT_DOUBLE_EQ(r.elevationDeg[12], 55);
    EXPECT_DOUBLE_EQ(r.azimuthDeg[20], 190);
    EXPECT_DOUBLE_EQ(r.elevationDeg[20], 35);
    // Elevation is commanded before azimuth at every point.
    EXPECT_EQ(host.sent.front(), "<PST><ELEVATION>45</ELEVATION></PST>");
    EXPECT_EQ(host.sent[1], "<PST>EL?</PST>");
    // The peak sits on point 5 (+1, +1).
    EXPECT_DOUBLE_EQ(r.maxNoiseAzimuthDeg, 185);
    EXPECT_DOUBLE_EQ(r.maxNoiseElevationDeg, 50);
    EXPECT_NEAR(r.maxNoiseDb, 40, 1e-3);
    // The quietest point is the corner farthest from the peak (170/35).
    EXPECT_NEAR(r.minNoiseDb, 30.0012, 1e-3);
    EXPECT_DOUBLE_EQ(r.centreAzimuthDeg, 180);
    EXPECT_DOUBLE_EQ(r.centreElevationDeg, 45);
    // End action 2: one stop, the rotator left on point 25.
    EXPECT_EQ(host.sent.back(), Stop);
    EXPECT_DOUBLE_EQ(host.az, 170);
    EXPECT_DOUBLE_EQ(host.el, 35);
    EXPECT_EQ(host.shownPoints.size(), 25u);
}

TEST(ScanRun, AzimuthCorrectionWidensTheStep) {
    FakeRotatorHost host;
    ScanSettings s = defaults();
    s.azimuthCorrection = true;
    const ScanResult r = runScan(s, host);
    ASSERT_TRUE(r.complete());
    const auto azs = host.commands("AZIMUTH");
    ASSERT_GE(azs.size(), 2u);
    // Point 2 at elevation 45: 180 - 7.068814, its command text cut to 10 characters.
    bool found = false;
    for (const std::string& m : host.sent) found |= m == "<PST><AZIMUTH>172.931186</AZIMUTH></PST>";
    EXPECT_TRUE(found);
}

TEST(ScanRun, AbortWhilePollingStopsWithoutAnotherMove) {
    FakeRotatorHost host;
    host.speed = 1;
    host.onWait = [](FakeRotatorHost& h) {
        if (h.nowMs > 60000) h.abort = true;
    };
    const ScanResult r = runScan(defaults(), host);
    EXPECT_FALSE(r.complete());
    EXPECT_TRUE(r.failure.isEmpty());
    // After the first stop nothing but stops.
    size_t firstStop = 0;
    while (host.sent[firstStop] != Stop) ++firstStop;
    for (size_t i = firstStop; i < host.sent.size(); ++i) EXPECT_EQ(host.sent[i], Stop);
    // Missing points count with 0 dB, so the lowest reading is 0.
    EXPECT_DOUBLE_EQ(r.minNoiseDb, 0);
    EXPECT_FALSE(r.measured[PointCount - 1]);
}

TEST(ScanRun, AbortDuringTheReadingGivesTheMapItsNumbersBack) {
    // The damping wait before the reading of point 3 raises the abort.
    struct Host : FakeRotatorHost {
        int damping = 0;
        void showStatus(const QString& t) override {
            if (t == "Damping" && ++damping == 6) abort = true;
        }
    } h;
    const ScanResult r = runScan(defaults(), h);
    EXPECT_EQ(h.clears, 1);
    EXPECT_EQ(r.pointsDone, 4);
    EXPECT_TRUE(r.measured[2]);
    EXPECT_FALSE(r.measured[3]);
}

TEST(ScanRun, CloseEndsWithoutFurtherMoves) {
    FakeRotatorHost host;
    host.speed = 1;
    host.onWait = [](FakeRotatorHost& h) {
        if (h.nowMs > 30000) h.isClosed = true;
    };
    const ScanResult r = runScan(defaults(), host);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(host.sent.back(), Stop); // the final steps stop once more
}

// A rotator program that no longer answers during a move: the 30 position
// checks run out, each 200 ms query + 500 ms + the pause (100 ms, or with the
// noise dump two 10 x 10 ms means 100 ms apart on a steady reading), the
// 11th to 15th 1 s longer, the 16th to 30th 3 s longer, after the move's
// first 300 ms.
TEST(ScanRun, SilentPeerTimesOutWithAMessage) {
    const std::pair<bool, long long> cases[] = {{false, 300 + 30 * 800 + 5 * 1000 + 15 * 3000},
                                                {true, 300 + 30 * 1000 + 5 * 1000 + 15 * 3000}};
    for (const auto& [noiseDump, moveMs] : cases) {
        SCOPED_TRACE(noiseDump ? "noise dump" : "no noise dump");
        FakeRotatorHost host;
        host.answers = false;
        host.speed = 0;
        host.elRead = 45;
        ScanSettings s = defaults();
        s.noiseDump = noiseDump;
        // Point 1 is the start itself; point 2 never arrives in azimuth.
        const ScanResult r = runScan(s, host);
        EXPECT_FALSE(r.complete());
        EXPECT_EQ(r.failure.toStdString(),
                  "Sarvenholt Error:\nThe rotator did not reach the azimuth of the point in time.\nThe scan was stopped.");
        EXPECT_EQ(host.sent.back(), Stop);
        const auto command = std::find_if(host.timeline.begin(), host.timeline.end(),
                                          [](const auto& e) { return e.second == "<PST><AZIMUTH>175</AZIMUTH></PST>"; });
        ASSERT_NE(command, host.timeline.end());
        const auto stop = std::find_if(command, host.timeline.end(), [](const auto& e) { return e.second == Stop; });
        ASSERT_NE(stop, host.timeline.end());
        EXPECT_EQ(stop->first - command->first, moveMs);
    }
}

// A point without a reading of its own samples (the receiver delivers none)
// stays empty: the scan ends there with its message, or as stopped when an
// abort comes while it waits. Each point is reached where it is read.
TEST(ScanRun, APointWithoutAReadingOfItsOwnSamplesStaysEmpty) {
    for (const bool abortMeanwhile : {false, true}) {
        SCOPED_TRACE(abortMeanwhile ? "aborted while waiting" : "no samples");
        FakeRotatorHost host;
        host.freshReadingsFor = 3;
        host.abortWhileWaitingForReading = abortMeanwhile;
        const ScanResult r = runScan(defaults(), host);
        EXPECT_EQ(r.failure.toStdString(), abortMeanwhile ? std::string() : NoSamplesText.toStdString());
        for (int i = 0; i < PointCount; ++i) EXPECT_EQ(r.measured[static_cast<size_t>(i)], i < 3) << "point " << i + 1;
        EXPECT_EQ(host.shownPoints, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(host.clears, 0);
        EXPECT_EQ(host.sent.back(), Stop);
        ASSERT_EQ(host.reachedAt.size(), 4u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(host.reachedAt[i].first, r.azimuthDeg[i]);
            EXPECT_DOUBLE_EQ(host.reachedAt[i].second, r.elevationDeg[i]);
        }
    }
}

TEST(ScanRun, ReadBackThatIsNoNumberCountsAsNoAnswer) {
    struct Host : FakeRotatorHost {
        std::optional<double> elevationReadBack() override { return std::nullopt; }
    } host;
    ScanSettings s = defaults();
    s.noiseDump = false;
    const ScanResult r = runScan(s, host);
    EXPECT_EQ(r.pointsDone, 1);
    EXPECT_FALSE(r.failure.isEmpty());
}

TEST(ScanRun, EndActions) {
    {
        FakeRotatorHost host;
        ScanSettings s = defaults();
        s.endAction = EndAction::Track;
        ASSERT_TRUE(runScan(s, host).complete());
        EXPECT_EQ(host.sent.back(), "<PST><TRACK>1</TRACK></PST>");
    }
    {
        FakeRotatorHost host;
        host.speed = 5;
        ScanSettings s = defaults();
        s.endAction = EndAction::ReturnToStart;
        s.noiseDump = false;
        const ScanResult r = runScan(s, host);
        ASSERT_TRUE(r.complete());
        EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
        EXPECT_DOUBLE_EQ(host.az, 180);
        EXPECT_DOUBLE_EQ(host.el, 45);
    }
}
