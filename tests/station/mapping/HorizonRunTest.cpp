// The horizon run in virtual time against a fake rotator: the reset, the
// serpentine order with its final sequence, the damping, the log, and every
// way a map ends.
#include "FakeHorizonHost.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace station::horizon;

namespace {

HorizonMap planned(double azMin, double azMax, double elMin, double elMax, double step, int dampingMs = 100) {
    HorizonSettings s;
    s.azimuthMinDeg = azMin;
    s.azimuthMaxDeg = azMax;
    s.elevationMinDeg = elMin;
    s.elevationMaxDeg = elMax;
    s.stepDeg = step;
    s.dampingMs = dampingMs;
    s.accuracyDeg = 1.0;
    return std::get<HorizonMap>(HorizonMap::plan(s));
}

const std::string Stop = "<PST><STOP>1</STOP></PST>";

} // namespace

TEST(HorizonRun, SixPointsInSerpentineOrderTheLastByTheFinalSequence) {
    const HorizonMap map = planned(0, 10, 0, 5, 5);
    FakeHorizonHost host;
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::Complete);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_EQ(out.readingsTaken, 6);
    const std::pair<double, double> expected[] = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {5, 5}, {0, 5}};
    ASSERT_EQ(host.readings.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const auto& r = host.readings[i];
        EXPECT_EQ(r.k, static_cast<int>(i) + 1);
        EXPECT_EQ(r.point.azimuthDeg, expected[i].first) << i;
        EXPECT_EQ(r.point.elevationDeg, expected[i].second) << i;
        // Taken where the rotator stood, at the grid point.
        EXPECT_EQ(r.az, expected[i].first);
        EXPECT_EQ(r.el, expected[i].second);
        EXPECT_EQ(r.db, FakeHorizonHost::noiseAt(expected[i].first, expected[i].second));
    }
    // The reading before FINAL READ_NOISE is the fifth; the sixth follows it.
    const auto finalRead = std::find(host.appended.begin(), host.appended.end(), "FINAL READ_NOISE");
    ASSERT_NE(finalRead, host.appended.end());
    EXPECT_TRUE(host.finalEnabled);
    EXPECT_EQ(host.appended.back(), "ThreadExit");
    EXPECT_EQ(host.sent.back(), Stop);
    EXPECT_EQ(host.phases.back(), "Finished mapping");
    EXPECT_EQ(host.heads.front(), "SCANNING MODE : READ STEP BY STEP");
    EXPECT_EQ(host.heads[1], QString(48, '-'));
}

TEST(HorizonRun, OddRowCountEndsUpwardsAtTheMaximum) {
    const HorizonMap map = planned(0, 10, 0, 10, 5);
    FakeHorizonHost host;
    EXPECT_EQ(runHorizon(map, host).end, HorizonEnd::Complete);
    ASSERT_EQ(host.readings.size(), 9u);
    EXPECT_EQ(host.readings[8].point.azimuthDeg, 10);
    EXPECT_EQ(host.readings[8].point.elevationDeg, 10);
    for (const auto& r : host.readings) {
        EXPECT_EQ(r.point.azimuthDeg, map.point(r.k).azimuthDeg);
        EXPECT_EQ(r.point.elevationDeg, map.point(r.k).elevationDeg);
    }
}

TEST(HorizonRun, ResetFirstThenCommandsAndDampingBeforeEveryReading) {
    const HorizonMap map = planned(0, 10, 0, 5, 5, 2000);
    FakeHorizonHost host;
    runHorizon(map, host);
    // The reset commands the minimum of each axis first.
    const auto firstCommand = std::find_if(host.sent.begin(), host.sent.end(),
                                           [](const std::string& m) { return m.rfind("<PST><AZ", 0) == 0 &&
                                                                              m != "<PST>AZ?</PST>"; });
    ASSERT_NE(firstCommand, host.sent.end());
    EXPECT_EQ(*firstCommand, "<PST><AZIMUTH>0</AZIMUTH></PST>");
    EXPECT_EQ(host.sent[0], "<PST>EL?</PST>");
    EXPECT_EQ(host.sent[1], "<PST>AZ?</PST>");
    EXPECT_TRUE(host.logged("INITIAL RESET AZIMUTH completed in "));
    EXPECT_TRUE(host.logged("INITIAL RESET ELEVATION completed in "));
    EXPECT_TRUE(host.logged("AZ FORWARD DAMPING 2000 ms"));
    EXPECT_TRUE(host.logged("AZ BACKWARD DAMPING 2000 ms"));
    EXPECT_TRUE(host.logged("FINAL NOISE DAMPING 2000 ms"));
    EXPECT_TRUE(host.logged("EL STEP start  EL=5 -> 5"));
    EXPECT_TRUE(host.logged("AZ MEVEMENT start  AZ=0 -> 10"));
    EXPECT_TRUE(host.logged("AZ BACKWARD STEP start  AZ=10 -> 0"));
}

TEST(HorizonRun, FullSkyAtOneDegreeRunsWholeInVirtualTime) {
    const HorizonMap map = planned(0, 359, 0, 90, 1);
    FakeHorizonHost host;
    host.speed = 6;
    const HorizonOutcome out = runHorizon(map, host);
    ASSERT_EQ(out.end, HorizonEnd::Complete);
    ASSERT_EQ(host.readings.size(), 32760u);
    for (const auto& r : host.readings) {
        ASSERT_EQ(r.point.azimuthDeg, map.point(r.k).azimuthDeg) << r.k;
        ASSERT_EQ(r.point.elevationDeg, map.point(r.k).elevationDeg) << r.k;
        ASSERT_NEAR(r.az, r.point.azimuthDeg, 1.0) << r.k;
        ASSERT_LE(r.el, 90.0); // never past the map's maximum
    }
    EXPECT_EQ(host.readings.back().point.azimuthDeg, 359);
    EXPECT_EQ(host.readings.back().point.elevationDeg, 90);
}

TEST(HorizonRun, StopDuringAnyWaitEndsAtOnceWithTheEndSteps) {
    for (int stopAtWait : {1, 5, 20, 30}) { // a whole map waits 34 times
        const HorizonMap map = planned(0, 10, 0, 5, 5);
        FakeHorizonHost host;
        int waits = 0;
        host.onWait = [&](FakeHorizonHost& h) {
            if (++waits == stopAtWait) h.stop = true;
        };
        const HorizonOutcome out = runHorizon(map, host);
        EXPECT_EQ(out.end, HorizonEnd::Stopped) << stopAtWait;
        EXPECT_TRUE(out.message.isEmpty());
        EXPECT_EQ(waits, stopAtWait); // no further wait after the stop
        EXPECT_EQ(host.appended.back(), "ThreadExit");
        EXPECT_EQ(host.sent.back(), Stop);
        EXPECT_LT(host.readings.size(), 6u);
    }
}

TEST(HorizonRun, StopSeenAfterAPassSendsStopTwice) {
    const HorizonMap map = planned(0, 10, 0, 5, 5);
    // The stop lands in the wait-free tail of the pass: seen by the check.
    struct StopAfterRead : FakeHorizonHost {
        void storeReading(int k, const GridPoint& p, const NoiseLevel& l) override {
            FakeHorizonHost::storeReading(k, p, l);
            if (k == 2) stop = true;
        }
    } late;
    EXPECT_EQ(runHorizon(map, late).end, HorizonEnd::Stopped);
    EXPECT_TRUE(late.logged("STOP REQUEST received"));
    EXPECT_TRUE(late.logged("STOP command sent - thread exit"));
    EXPECT_EQ(std::count(late.sent.end() - 2, late.sent.end(), Stop), 2);
    EXPECT_EQ(late.readings.size(), 2u);
}

TEST(HorizonRun, SilentOrStalledRotatorEndsTheResetWithAMessage) {
    struct Case {
        bool answers;
        double speed;
    };
    for (const Case c : {Case{false, 1e9}, Case{true, 0}}) {
        const HorizonMap map = planned(0, 10, 0, 5, 5);
        FakeHorizonHost host;
        host.answers = c.answers;
        host.speed = c.speed;
        const HorizonOutcome out = runHorizon(map, host);
        EXPECT_EQ(out.end, HorizonEnd::ResetTimeout);
        EXPECT_TRUE(out.message.contains("initial reset of the azimuth")) << out.message.toStdString();
        EXPECT_TRUE(host.logged("*** TIMEOUT RESET AZIMUTH *** pos="));
        EXPECT_EQ(host.phases.back(), "Resetting azimuth");
        EXPECT_LT(host.now, 20000); // 15 s without movement, then the end
        EXPECT_EQ(host.sent.back(), Stop);
    }
}

TEST(HorizonRun, RotatorThatStopsMidMapEndsTheMoveWithAMessage) {
    const HorizonMap map = planned(0, 20, 0, 10, 10);
    FakeHorizonHost host;
    host.onWait = [](FakeHorizonHost& h) {
        if (h.readings.size() == 2) h.speed = 0;
    };
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::MoveTimeout);
    EXPECT_EQ(out.readingsTaken, 2);
    EXPECT_TRUE(out.message.contains("did not reach azimuth 20 deg.")) << out.message.toStdString();
    EXPECT_TRUE(host.logged("*** TIMEOUT AZ MOVE ***"));
    EXPECT_EQ(host.sent.back(), Stop);
}

TEST(HorizonRun, NoCaptureDataStopsTheMapInsteadOfRecordingAConstant) {
    const HorizonMap map = planned(0, 10, 0, 5, 5);
    FakeHorizonHost host;
    host.samples = false;
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::NoSamples);
    EXPECT_EQ(out.readingsTaken, 0);
    EXPECT_TRUE(host.readings.empty());
    EXPECT_TRUE(out.message.contains("No samples arrive from the receiver"));
    EXPECT_TRUE(host.logged("*** NO SAMPLES FROM THE RECEIVER ***  no_block_ms=3000"));
    EXPECT_EQ(host.sent.back(), Stop);
}

// Each reading is of samples taken once the rotator stood at its point: the
// run says the point is reached there, before the damping and the reading.
TEST(HorizonRun, EachReadingFollowsItsPointReached) {
    const HorizonMap map = planned(0, 20, 0, 10, 10);
    FakeHorizonHost host;
    host.speed = 4;
    runHorizon(map, host);
    ASSERT_EQ(host.readings.size(), 6u);
    ASSERT_EQ(host.reachedAt.size(), 6u);
    // Within the accuracy (1 degree) of the reading's own point.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_LT(std::fabs(host.reachedAt[i].first - host.readings[i].point.azimuthDeg), 1.0) << "reading " << i + 1;
        EXPECT_LT(std::fabs(host.reachedAt[i].second - host.readings[i].point.elevationDeg), 1.0) << "reading " << i + 1;
    }
}

// A stop while a reading waits for samples leaves the point empty and ends
// the map as stopped, with no message about the receiver.
TEST(HorizonRun, AStopWhileWaitingForSamplesEndsAsStopped) {
    const HorizonMap map = planned(0, 10, 0, 5, 5);
    FakeHorizonHost host;
    host.samples = false;
    host.stopWhileWaitingForSamples = true;
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::Stopped);
    EXPECT_TRUE(out.message.isEmpty()) << out.message.toStdString();
    EXPECT_TRUE(host.readings.empty());
}

TEST(HorizonRun, EveryLineIsShownAndTheLoggerNeverTakesOneTwiceInARow) {
    const HorizonMap map = planned(0, 20, 0, 20, 10);
    FakeHorizonHost host;
    host.speed = 3; // slow enough for repeated progress lines
    runHorizon(map, host);
    for (size_t i = 1; i < host.appended.size(); ++i) EXPECT_NE(host.appended[i], host.appended[i - 1]);
    EXPECT_GE(host.shown.size(), host.appended.size());
    EXPECT_EQ(host.shown.back(), "ThreadExit");
}

TEST(HorizonRun, ResetProgressLineOnFirstPassThenOnMovementOrEveryTwoSeconds) {
    const HorizonMap map = planned(0, 10, 0, 5, 5);
    FakeHorizonHost host;
    host.az = 30;
    host.targetAz = 30;
    host.speed = 5; // 0.5 degree per pass of 100 ms: a line on every pass
    runHorizon(map, host);
    const auto moving = std::count_if(host.appended.begin(), host.appended.end(),
                                      [](const QString& l) { return l.startsWith("AZ="); });
    EXPECT_GE(moving, 10);
    FakeHorizonHost still; // already at the start: one line for the first pass
    still.az = still.targetAz = 0;
    still.el = still.targetEl = 0;
    runHorizon(map, still);
    EXPECT_EQ(std::count_if(still.appended.begin(), still.appended.end(),
                            [](const QString& l) { return l.startsWith("AZ="); }),
              1);
}

// --- on the fly: the row motion, with a reader in virtual time ----------------

namespace {

HorizonMap onTheFly(double azMin, double azMax, double elMin, double elMax, double step) {
    HorizonSettings s;
    s.azimuthMinDeg = azMin;
    s.azimuthMaxDeg = azMax;
    s.elevationMinDeg = elMin;
    s.elevationMaxDeg = elMax;
    s.stepDeg = step;
    s.dampingMs = 300;
    s.accuracyDeg = 1.0;
    s.onTheFly = true;
    return std::get<HorizonMap>(HorizonMap::plan(s));
}

void withReader(FakeHorizonHost& host, const HorizonMap& map) {
    for (int c = 0; c < map.azimuthCount(); ++c) host.gridAzimuths.push_back(map.azimuthAt(c));
    host.speed = 20; // 0.4 degree per pass of the row's wait
}

int count(const std::vector<std::string>& sent, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(sent.begin(), sent.end(), [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
}

} // namespace

TEST(HorizonRowMotion, SweepsWholeRowsWhileTheReaderTakesEveryPoint) {
    const HorizonMap map = onTheFly(0, 30, 0, 20, 10); // A = 4, E = 3
    FakeHorizonHost host;
    withReader(host, map);
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::Complete) << out.message.toStdString();
    EXPECT_EQ(out.readingsTaken, 12);
    EXPECT_TRUE(host.completed);
    EXPECT_EQ(host.skipped, 0);
    ASSERT_EQ(host.readings.size(), 12u);
    for (const auto& r : host.readings) {
        EXPECT_EQ(r.point.azimuthDeg, map.point(r.k).azimuthDeg) << r.k;
        EXPECT_EQ(r.point.elevationDeg, map.point(r.k).elevationDeg) << r.k;
    }
    EXPECT_EQ(host.heads.front(), "SCANNING MODE : READ ON THE FLY");
    EXPECT_TRUE(host.logged("Reading samples OK = 12"));
    EXPECT_EQ(host.appended.back(), "ThreadExit");
    EXPECT_FALSE(host.mapping);
    EXPECT_LE(host.maxElevationCommanded, 20);
    // One row command each way after the set-up, none per point.
    EXPECT_TRUE(host.logged("AZ MOVEMENT UP  "));
    EXPECT_TRUE(host.logged("AZ reached Az_start"));
    EXPECT_EQ(std::count(host.sent.begin(), host.sent.end(), "<PST><AZIMUTH>30</AZIMUTH></PST>"), 2);
    EXPECT_EQ(host.sent.back(), Stop);
    for (const auto& [ok, n] : host.samplingShown) EXPECT_TRUE(ok) << n;
    EXPECT_EQ(host.samplingShown.size(), 2u);
}

// The elevation step at the row's far end reports its three checks (reached,
// retry, final target); the step at the row's start only the first.
TEST(HorizonRowMotion, ElevationStepAtTheAzimuthMaximumLogsRetryAndFinalTarget) {
    const HorizonMap map = onTheFly(0, 30, 0, 20, 10);
    FakeHorizonHost host;
    withReader(host, map);
    ASSERT_EQ(runHorizon(map, host).end, HorizonEnd::Complete);
    std::vector<std::string> steps;
    for (const QString& line : host.appended)
        if (line.contains("TARGET AT AZ")) steps.push_back(line.section(QStringLiteral("  "), 0, 0).toStdString());
    const std::vector<std::string> expected = {
        "EL TARGET AT AZ STOP",       "EL REACHED TARGET AT AZ STOP", "EL RETRY REACHED TARGET AT AZ STOP",
        "EL FINAL TARGET AT AZ STOP", "EL TARGET AT AZ START",        "EL REACHED TARGET AT AZ START",
    };
    EXPECT_EQ(steps, expected);
    // Each names the position read back and the target, within the accuracy.
    for (const QString& line : host.appended) {
        if (line.contains("REACHED TARGET AT AZ STOP  pos=") || line.contains("FINAL TARGET AT AZ STOP  pos=")) {
            EXPECT_TRUE(line.endsWith("  target=10.0")) << line.toStdString();
        }
    }
}

TEST(HorizonRowMotion, ReportsTooSparseEndInTheSamplingError) {
    const HorizonMap map = onTheFly(0, 30, 0, 20, 10);
    FakeHorizonHost host;
    withReader(host, map);
    host.reportEveryMs = 1500; // 30 degrees between two reports
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::SamplingError);
    EXPECT_EQ(out.message, SamplingErrorText);
    EXPECT_GT(host.skipped, 0);
    ASSERT_FALSE(host.samplingShown.empty());
    EXPECT_FALSE(host.samplingShown.back().first);
    // Ended at the first row's end: no elevation beyond the first step.
    EXPECT_LE(host.maxElevationCommanded, 10);
    EXPECT_EQ(host.sent.back(), Stop);
    EXPECT_EQ(host.appended.back(), "ThreadExit");
}

// A row short of readings ends the map with the sampling error, which names
// the cause of the miss the reader stands at: advice on the pointing
// accuracy, word for word, where the rotator's pace (or no known cause) left
// the reading out; otherwise a message about what did, with no such advice.
TEST(HorizonRowMotion, TheSamplingErrorNamesTheCauseOfTheMiss) {
    using station::flash::MissCause;
    const QString pointingAccuracy = QStringLiteral("ERROR : Sarvenholt skipped reading one or more noise\n") +
                                     QString(15, ' ') + QStringLiteral("measurement points.\n\n") + QString(15, ' ') +
                                     QStringLiteral("Please try to increase\n") + QString(16, ' ') +
                                     QStringLiteral("<System pointing accuracy (deg.)> \n\n") + QString(16, ' ') +
                                     QStringLiteral("If you still have this problem switch to Step-by-step\n") +
                                     QString(15, ' ') + QStringLiteral("mode and email the author.");
    const QString receiver = QStringLiteral(
        "ERROR : No samples arrived from the receiver for a while,\nso one or more noise measurement points were "
        "skipped.\n\nCheck the receiver and its USB connection, then map again.");
    const QString busy = QStringLiteral(
        "ERROR : The computer was too busy to keep up with the map,\nso one or more noise measurement points were "
        "skipped.\n\nGive the computer less to do while it maps, then map again.");
    const QString either = QStringLiteral(
        "ERROR : No samples arrived for a while, so one or more noise\nmeasurement points were skipped: either the "
        "receiver delivered none\nor the computer was too busy to read them.\n\nCheck the receiver and its USB "
        "connection, give the computer less\nto do while it maps, then map again.");
    const QString noReport = QStringLiteral(
        "ERROR : PstRotator sent no position after one or more readings,\nso those noise measurement points were "
        "skipped.\n\nCheck that PstRotator runs and reports the rotator's position\non its own, then map again.");
    const std::pair<MissCause, QString> cases[] = {
        {MissCause::None, pointingAccuracy},
        {MissCause::ReportsTooSeldom, pointingAccuracy},
        {MissCause::RotatorLeftWindow, pointingAccuracy},
        {MissCause::Receiver, receiver},
        {MissCause::CaptureHeldBack, busy},
        {MissCause::StationHeldBack, busy},
        {MissCause::ReceiverOrCapture, either},
        {MissCause::NoReport, noReport},
    };
    for (const auto& [cause, message] : cases) {
        SCOPED_TRACE(station::flash::causeText(cause).toStdString());
        const HorizonMap map = onTheFly(0, 30, 0, 20, 10);
        FakeHorizonHost host;
        withReader(host, map);
        host.reportEveryMs = 1500; // 30 degrees between two reports
        host.cause = cause;
        const HorizonOutcome out = runHorizon(map, host);
        EXPECT_EQ(out.end, HorizonEnd::SamplingError);
        EXPECT_EQ(out.message, message);
        EXPECT_TRUE(host.logged("*** SAMPLING ERROR *** readings="));
        EXPECT_LE(host.maxElevationCommanded, 10);
        EXPECT_EQ(host.sent.back(), Stop);
    }
}

TEST(HorizonRowMotion, PeerStallingMidRowEndsInTheSamplingErrorNotInRowsBeyondTheRange) {
    const HorizonMap map = onTheFly(0, 30, 0, 20, 10);
    FakeHorizonHost host;
    withReader(host, map);
    // The reports stop for two seconds during the last row, then come back.
    host.onWait = [](FakeHorizonHost& h) {
        if (h.reportsFrozenFromMs < 0 && h.flashTaken == 9) {
            h.reportsFrozenFromMs = h.now;
            h.reportsFrozenUntilMs = h.now + 2000;
        }
    };
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::SamplingError);
    EXPECT_LT(out.readingsTaken, 12);
    EXPECT_LE(host.maxElevationCommanded, 20); // never past the map's maximum
    EXPECT_EQ(count(host.sent, "<PST><ELEVATION>30"), 0);
}

TEST(HorizonRowMotion, PeerSilentMidRowEndsWithAMessage) {
    const HorizonMap map = onTheFly(0, 30, 0, 20, 10);
    FakeHorizonHost host;
    withReader(host, map);
    host.onWait = [](FakeHorizonHost& h) {
        if (h.reportsFrozenFromMs < 0 && h.flashTaken == 2) {
            h.reportsFrozenFromMs = h.now;
            h.reportsFrozenUntilMs = h.now + 1000000;
        }
    };
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::MoveTimeout);
    EXPECT_TRUE(out.message.contains("did not reach azimuth 30 deg.")) << out.message.toStdString();
    EXPECT_FALSE(host.mapping);
}

// The reader's last reading of the first row is under way for 3 s (a busy
// machine, a rotator program that has to be asked): the worker waits for it
// beyond its second for the row's readings, and judges the row only once it
// is stored, or dropped with its reason in the log. Under way 11 s while the
// worker is held back 0.3 s at every 1.5 s (its clock jumps between two
// looks), the reading is still waited for: the worker's bound of 10 s
// leaves out the held-back time, as the reader's waits do.
TEST(HorizonRowMotion, ARowIsJudgedOnlyOnceAReadingUnderWayIsStoredOrDropped) {
    struct Case {
        const char* what;
        bool stored;
        long long underWayMs;
        bool heldBack;
    };
    const Case cases[] = {
        {"stored", true, 3000, false},
        {"dropped", false, 3000, false},
        {"stored after 11 s, the worker held back again and again", true, 11000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HorizonMap map = onTheFly(0, 30, 0, 20, 10);
        FakeHorizonHost host;
        withReader(host, map);
        std::optional<long long> endsAt;
        long long lastHoldMs = 0;
        const QString dropped = QStringLiteral("WARNING - READING DROPPED, NO POSITION REPORT AFTER IT  index=4  target=30  UP");
        host.onWait = [&](FakeHorizonHost& h) {
            if (!endsAt && h.flashTaken == 3) h.readerHeld = true;
            if (!endsAt && h.readerHeld && h.mapping && std::fabs(h.reportedAz - 30) <= 1) {
                h.underWay = true;
                endsAt = h.now + c.underWayMs;
                lastHoldMs = h.now;
            }
            if (c.heldBack && h.underWay && h.now - lastHoldMs >= 1500) {
                h.now += 300;
                lastHoldMs = h.now;
            }
            if (endsAt && h.underWay && h.now >= *endsAt) {
                h.underWay = false;
                if (c.stored) {
                    ++h.flashTaken;
                    h.readings.push_back({h.flashTaken, {30, h.el}, h.az, h.el, FakeHorizonHost::noiseAt(h.az, h.el)});
                    h.readerIndex = 4; // the row is read
                } else {
                    h.appended.push_back(dropped);
                }
            }
            if (endsAt && !h.underWay && !h.mapping) h.readerHeld = false;
        };
        const HorizonOutcome out = runHorizon(map, host);
        ASSERT_TRUE(endsAt);
        if (c.stored) {
            EXPECT_EQ(out.end, HorizonEnd::Complete) << out.message.toStdString();
            EXPECT_EQ(out.readingsTaken, 12);
            for (const auto& [ok, n] : host.samplingShown) EXPECT_TRUE(ok) << n;
            continue;
        }
        EXPECT_EQ(out.end, HorizonEnd::SamplingError);
        const auto at = [&host](const QString& start) {
            return std::find_if(host.appended.begin(), host.appended.end(),
                                [&](const QString& l) { return l.startsWith(start); }) -
                   host.appended.begin();
        };
        const auto warning = at(dropped), error = at(QStringLiteral("*** SAMPLING ERROR *** readings=3 expected=4"));
        ASSERT_LT(error, static_cast<long>(host.appended.size()));
        EXPECT_LT(warning, error);
    }
}

// The reader's first reading of a row is under way for 300 ms (a busy
// machine holds the reader back): the rotator stands at the row's first grid
// azimuth until it is in, so it is made there, inside its window, and the
// map completes. The first row and a backward row.
TEST(HorizonRowMotion, ARowTurnsOnlyOnceItsFirstReadingIsIn) {
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        const HorizonMap map = onTheFly(0, 30, 0, 20, 10); // A = 4
        FakeHorizonHost host;
        withReader(host, map);
        const bool forward = row % 2 == 0;
        const double gridAz = forward ? 0 : 30;
        std::optional<long long> endsAt;
        double azAtStart = -1, azAtEnd = -1;
        host.onWait = [&](FakeHorizonHost& h) {
            if (endsAt) {
                if (h.underWay && h.now >= *endsAt) {
                    h.underWay = h.readerHeld = false;
                    azAtEnd = h.az;
                    ++h.flashTaken;
                    h.readings.push_back({h.flashTaken, {gridAz, h.el}, h.az, h.el, FakeHorizonHost::noiseAt(h.az, h.el)});
                    h.readerIndex = forward ? 1 : 2;
                }
                return;
            }
            // Held from the previous row's last reading on, so that it takes
            // nothing of this row before the hold begins.
            if (h.flashTaken == row * 4) h.readerHeld = true;
            if (h.readerHeld && h.mapping && h.forwardFlag == forward) {
                h.underWay = true;
                azAtStart = h.az;
                endsAt = h.now + 300;
            }
        };
        const HorizonOutcome out = runHorizon(map, host);
        ASSERT_TRUE(endsAt);
        EXPECT_EQ(azAtStart, gridAz);
        EXPECT_EQ(azAtEnd, gridAz);
        EXPECT_EQ(out.end, HorizonEnd::Complete) << out.message.toStdString();
        EXPECT_EQ(out.readingsTaken, 12);
    }
}

// The reader's first reading of the second row is dropped (no position
// report after it: the rotator program paused) and tried again while the
// rotator stands, each try 300 ms under way and 100 ms apart: the rotator
// turns only once the reading is in, on its fourth try (1.6 s in, past the
// second the row's start waits when no reading begins), so it is made at
// the row's first grid azimuth; when no try succeeds it turns 10 s after
// the row's start, and the row's miss is the sampling check's.
TEST(HorizonRowMotion, ARowsFirstReadingDroppedIsTriedAgainWhileTheRotatorStands) {
    struct Case {
        const char* what;
        int storedOnTry; // 0: never
    };
    const Case cases[] = {{"stored on the fourth try", 4}, {"never stored", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HorizonMap map = onTheFly(0, 30, 0, 20, 10); // A = 4
        FakeHorizonHost host;
        withReader(host, map);
        std::optional<long long> rowStartAt, storedAt, commandAt;
        double azAtStore = -1;
        int tries = 0;
        long long tryEndsAt = 0, nextTryAt = 0;
        host.onWait = [&](FakeHorizonHost& h) {
            if (h.flashTaken == 4) h.readerHeld = true; // from the first row's last reading on
            const bool secondRow = h.readerHeld && h.mapping && !h.forwardFlag;
            if (secondRow && !rowStartAt) rowStartAt = nextTryAt = h.now;
            if (rowStartAt && !commandAt && h.targetAz == 0) commandAt = h.now;
            if (!secondRow || storedAt || commandAt) return;
            if (h.underWay && h.now >= tryEndsAt) {
                h.underWay = false;
                if (tries == c.storedOnTry) {
                    storedAt = h.now;
                    azAtStore = h.az;
                    ++h.flashTaken;
                    h.readings.push_back({h.flashTaken, {30, h.el}, h.az, h.el, FakeHorizonHost::noiseAt(h.az, h.el)});
                    h.readerIndex = 2;
                    h.readerHeld = false;
                } else {
                    h.appended.push_back(QStringLiteral("WARNING - READING DROPPED, NO POSITION REPORT AFTER IT"));
                    nextTryAt = h.now + 100;
                }
            } else if (!h.underWay && h.now >= nextTryAt) {
                h.underWay = true;
                ++tries;
                tryEndsAt = h.now + 300;
            }
        };
        const HorizonOutcome out = runHorizon(map, host);
        ASSERT_TRUE(rowStartAt);
        ASSERT_TRUE(commandAt);
        if (c.storedOnTry > 0) {
            ASSERT_TRUE(storedAt);
            EXPECT_EQ(tries, 4);
            EXPECT_EQ(azAtStore, 30);
            EXPECT_GE(*commandAt, *storedAt);
            EXPECT_EQ(out.end, HorizonEnd::Complete) << out.message.toStdString();
            EXPECT_EQ(out.readingsTaken, 12);
        } else {
            EXPECT_FALSE(storedAt);
            EXPECT_GE(*commandAt - *rowStartAt, UnderWayWaitMs);
            EXPECT_LE(*commandAt - *rowStartAt, UnderWayWaitMs + 100);
            EXPECT_GE(tries, 20);
            EXPECT_EQ(out.end, HorizonEnd::SamplingError);
        }
    }
}

TEST(HorizonRowMotion, StopDuringARowEndsWithTheEndSteps) {
    const HorizonMap map = onTheFly(0, 30, 0, 20, 10);
    FakeHorizonHost host;
    withReader(host, map);
    host.onWait = [](FakeHorizonHost& h) {
        if (h.flashTaken == 5) h.stop = true;
    };
    const HorizonOutcome out = runHorizon(map, host);
    EXPECT_EQ(out.end, HorizonEnd::Stopped);
    EXPECT_EQ(out.readingsTaken, 5);
    EXPECT_FALSE(host.mapping);
    EXPECT_EQ(host.appended.back(), "ThreadExit");
    EXPECT_EQ(host.sent.back(), Stop);
}

TEST(HorizonRowMotion, FullSkyAtOneDegreeRunsWholeInVirtualTime) {
    const HorizonMap map = onTheFly(0, 359, 0, 90, 1);
    FakeHorizonHost host;
    withReader(host, map);
    host.speed = 6; // PstRotator's usual pace: a row takes a minute of virtual time
    const HorizonOutcome out = runHorizon(map, host);
    ASSERT_EQ(out.end, HorizonEnd::Complete) << out.message.toStdString();
    EXPECT_EQ(out.readingsTaken, 32760);
    EXPECT_LE(host.maxElevationCommanded, 90);
}
