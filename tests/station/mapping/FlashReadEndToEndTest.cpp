// The on-the-fly reader against the simulated PstRotator reporting its
// position on its own: the test plays the horizon worker's row motion
// (command to the row's end, capture raised while the row is swept, lowered
// at its end before the direction changes), the rotator link writes every
// reported azimuth into the station state as the horizon window does.
#include "support/StationFixture.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "platform/gui/Guard.h"
#include "station/core/StationState.h"
#include "station/mapping/FlashRead.h"
#include "station/sky/RotatorLink.h"
#include "station/sky/RotatorProtocol.h"
#include "support/FlashMisses.h"

#include <QtTest/QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

using testsupport::StationFixture;
namespace rotator = station::rotator;

namespace {

class FlashEndToEnd : public StationFixture {
protected:
    void startRun(double speedDegPerS, int reportPeriodMs, const QString& report = QStringLiteral("periodic"),
                  std::vector<double> grid = {0, 5, 10, 15, 20}, float accuracyDeg = 1.0f, int reportsLateMs = 0) {
        startPstRotator({0, 0, speedDegPerS, report, reportPeriodMs, QStringLiteral("normal"), {}, reportsLateMs});
        state.CaptureBuffer.fill(0);
        // The capture thread's blocks, one every 14 ms as at 2.4 MS/s, each
        // of samples that tell the azimuth last reported: pairs (128 + az,
        // 128). As the capture thread does, it holds the buffer while the
        // receiver fills it, and lets go for a millisecond between blocks.
        blocks.Start([this] {
            while (!blocksEnd) {
                state.CaptureBufferSemaphore.wait();
                std::this_thread::sleep_for(std::chrono::milliseconds(14));
                const auto az = std::clamp(static_cast<int>(std::lround(state.RotatorAzimuth.load())), 0, 25);
                for (size_t k = 0; k + 1 < state.CaptureBuffer.size(); k += 2) {
                    state.CaptureBuffer[k] = static_cast<uint8_t>(128 + az);
                    state.CaptureBuffer[k + 1] = 128;
                }
                state.CaptureBufferTime = {platform::SteadyMicroseconds(), 14000};
                ++state.CaptureBlockCount;
                state.CaptureBufferSemaphore.release();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }, [this] { blocksEnd = true; });
        state.HorizonAccuracy = accuracyDeg;
        state.RotatorAzimuth = -100; // nothing reported yet
        state.HorizonForward = 1;
        state.HorizonMapping = 0;
        state.StopFlashRead = 0;
        link = std::make_unique<station::RotatorLink>(platform::guardedPost(mailbox));
        link->OnAnswerNow = [this](const rotator::Answer& a) {
            if (a.kind == rotator::Answer::Kind::Azimuth) state.publishRotatorAzimuth(a.value.toFloat(), a.arrivedUs);
        };
        link->Switch(true);
        station::FlashReadView view{[this](const station::flash::FlashReading& r) { taken.push_back(azimuthOf(r.levelDb)); },
                                    {},
                                    [this](const QString& line) {
                                        // Stores and log lines reach this thread in the reader's order.
                                        if (!storedBeforeDrop && (line.contains(QStringLiteral("DROPPED")) ||
                                                                  line.contains(QStringLiteral("PASSED UNSEEN"))))
                                            storedBeforeDrop = taken.size();
                                        lines.push_back(line);
                                    }};
        reader = std::make_unique<station::TFlashRead>(
            station::FlashReadInputs{state, std::move(grid), [this] { link->Stop(); }, [this] { link->AskAzimuth(); }},
            view, platform::guardedPost(mailbox));
        reader->Start();
        link->AskAzimuth(); // a rotator program may report only while it turns
        ASSERT_TRUE(QTest::qWaitFor([this] { return state.RotatorAzimuth == 0.0f; }, 10000));
        QTest::qWait(station::flash::StartDelayMs + 100); // the reader's start delay
    }
    void TearDown() override {
        state.StopFlashRead = 1;
        if (reader) {
            EXPECT_TRUE(reader->WaitFor(10000));
        }
        reader.reset();
        if (link) link->Switch(false);
        link.reset();
        blocksEnd = true;
        blocks.Join();
    }
    // A row to `azDeg`, swept with capture raised, as the worker sweeps it:
    // the command goes once the row's first reading is in, and capture is
    // lowered on arrival once `readings` are in; each wait ends after
    // `patience` (the worker's 1 s) when no reading is under way, and at a
    // drop, which ends the row's readings. With `afterAReport` the command
    // goes right after a position report came, so that the rotator program's
    // reports fall at known places of the row.
    void sweepRow(const char* azDeg, size_t readings = 0, std::chrono::milliseconds patience = std::chrono::seconds(1),
                  bool afterAReport = false) {
        state.HorizonMapping = 1;
        QTest::qWait(50); // as the worker's row start does before its command
        waitForReadings(taken.size() + 1, patience);
        if (afterAReport) {
            const int64_t since = platform::SteadyMicroseconds();
            ASSERT_TRUE(QTest::qWaitFor([&] { return state.AzimuthReports.firstAtOrAfter(since).has_value(); }, 10000));
        }
        link->Send(rotator::AzimuthCommand(QString::fromLatin1(azDeg)));
        const float end = QString::fromLatin1(azDeg).toFloat();
        ASSERT_TRUE(QTest::qWaitFor([this, end] { return state.RotatorAzimuth == end; }, 10000));
        QTest::qWait(100);
        waitForReadings(readings, patience);
        state.HorizonMapping = 0;
    }
    void waitForReadings(size_t readings, std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        QTest::qWaitFor([&] {
            if (state.FlashReadingUnderWay) return false;
            return taken.size() >= readings || storedBeforeDrop || std::chrono::steady_clock::now() >= until;
        }, static_cast<int>(std::max<long long>(10000, patience.count())));
    }

    platform::UiMailbox mailbox;
    station::StationState state;
    std::unique_ptr<station::RotatorLink> link;
    std::unique_ptr<station::TFlashRead> reader;
    std::atomic<bool> blocksEnd{false};
    platform::WorkerThread blocks; // last: its loop uses the members above
    // Where a reading was taken, from its level: a block of pairs
    // (128 + az, 128) has the mean 10 log10((az + 0.5)^2 + 0.25 + 0.001) x
    // 32768 / 32766 dB.
    static int azimuthOf(float levelDb) {
        const double pair = levelDb * 32766.0 / 32768.0;
        return static_cast<int>(std::lround(std::sqrt(std::pow(10.0, pair / 10) - 0.251) - 0.5));
    }
    std::vector<int> taken;
    std::vector<QString> lines;
    std::optional<size_t> storedBeforeDrop; // readings stored when the first drop was logged
};

} // namespace

// Reports every quarter degree, a few inside each capture window, as a
// reading needs one after its blocks. Every reading within the capture
// window of its grid azimuth, in serpentine order. A computer busy enough to
// hold the station back while the rotator crosses a window (sanitizers
// beside other tests) lets a grid azimuth pass, and the rest of its row
// with it: each such miss must be one that load explains, and only the
// readings stored before it are checked.
TEST_F(FlashEndToEnd, TwoRowsAtFiveDegreesPerSecondWithReportsEvery50Ms) {
    startRun(5, 50);
    sweepRow("20");
    state.HorizonForward = 0; // after the capture was lowered
    link->Send(rotator::ElevationCommand(QStringLiteral("5")));
    QTest::qWait(200);
    sweepRow("0");
    const std::vector<int> grid{0, 5, 10, 15, 20, 20, 15, 10, 5, 0};
    std::string log;
    for (const QString& line : lines) log += line.toStdString() + "\n";
    // Reports 0.25 degrees apart as sent, 0.35 with the one decimal.
    EXPECT_THAT(testsupport::flashMisses(lines, 1.0, 0.35).faults, ::testing::IsEmpty()) << log;
    if (!storedBeforeDrop) {
        ASSERT_EQ(taken.size(), grid.size()) << ::testing::PrintToString(taken) << "\n" << log;
    }
    const size_t checked = std::min(storedBeforeDrop.value_or(taken.size()), grid.size());
    for (size_t k = 0; k < checked; ++k) EXPECT_LE(std::abs(taken[k] - grid[k]), 1) << "reading " << k + 1;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("  -> FIRST READING  index=1  UP"))) << lines[0].toStdString();
    if (!storedBeforeDrop || *storedBeforeDrop > 5) {
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  -> DIRECTION CHANGE  last_index=5  new_index=5  DOWN"))) << log;
    }

    pstRotator->Control(QStringLiteral("report query")); // quiet, so what it received can be read
    pstRotator->Received();
    state.StopFlashRead = 1;
    ASSERT_TRUE(reader->WaitFor(10000));
    const auto sent = pstRotator->Received();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), rotator::StopCommand()); // the reader's last act
}

// Below one degree a capture needs the exact grid azimuth; the row's last
// one is the arrival report, after which this rotator program is silent
// (reports only while it turns, here 0.7 degrees apart, so "1.0" is the
// arrival's). The reader asks, and the answer confirms the reading; the
// first, taken while the rotator stands at the row's start, is confirmed by
// the first report of the turn or an answer.
TEST_F(FlashEndToEnd, AReadingOnTheArrivalReportOfASilentRotatorIsConfirmedByAnAnswer) {
    startRun(1, 700, QStringLiteral("moving"), {0, 1}, 0.5f);
    sweepRow("1", 2);
    EXPECT_EQ(taken, (std::vector<int>{0, 1}));
    for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("DROPPED"))) << line.toStdString();
}

// A rotator program held back by a busy computer: each report goes out up to
// 150 ms late (0.9 degrees at 6 deg/s), so the first report after a reading
// often lies past its capture window although the samples were taken well
// inside it. Judged by where the rotator was while the samples were taken,
// every grid azimuth keeps its reading, each taken inside its window.
TEST_F(FlashEndToEnd, ReportsGoingOutLateLoseNoReading) {
    std::vector<double> grid;
    for (int az = 0; az <= 24; ++az) grid.push_back(az);
    startRun(6, 75, QStringLiteral("periodic"), grid, 1.0f, 150);
    // A busy computer may hold the reader back for seconds: each row waits
    // for its readings rather than for the worker's second.
    sweepRow("24", grid.size(), std::chrono::seconds(30));
    state.HorizonForward = 0;
    link->Send(rotator::ElevationCommand(QStringLiteral("5")));
    QTest::qWait(200);
    sweepRow("0", 2 * grid.size(), std::chrono::seconds(30));
    // A late report never drops a reading. A computer busy enough to hold
    // the station back while it takes a reading's samples lets the rotator
    // carry them out of the window, and that reading is rightly dropped; one
    // that holds the station back while the rotator crosses a window lets it
    // pass unseen. Either takes the row's rest along: the readings before
    // it are checked then.
    // Two reports lie at most 75 + 150 ms apart as the program sends them:
    // 1.35 degrees, 1.45 with the one decimal.
    EXPECT_THAT(testsupport::flashMisses(lines, 1.0, 1.45).faults, ::testing::IsEmpty());
    std::vector<double> serpentine = grid;
    serpentine.insert(serpentine.end(), grid.rbegin(), grid.rend());
    if (!storedBeforeDrop) {
        std::string log;
        for (const QString& line : lines) log += line.toStdString() + "\n";
        ASSERT_EQ(taken.size(), serpentine.size()) << ::testing::PrintToString(taken) << "\n" << log;
    }
    // After a drop the stored readings no longer stand one to a grid
    // azimuth in order: only those stored before it are checked.
    const size_t checked = std::min(storedBeforeDrop.value_or(taken.size()), serpentine.size());
    for (size_t k = 0; k < checked; ++k) EXPECT_LE(std::abs(taken[k] - serpentine[k]), 1) << "reading " << k + 1;
}

TEST_F(FlashEndToEnd, ReportsTooSparseLeaveTheRowShort) {
    // 15 degrees between two reports: the grid azimuths after the row's
    // first (taken while the rotator stands there) are passed unseen, the
    // index is held and the row yields too few readings, which the worker's
    // sampling check reports. The turn begins right after a report, so the
    // next comes near 15 degrees, not inside the window of 5 at a phase of
    // the reports that chance and the machine's load decide; there a reading
    // would ask for the position, and an answer could then fall in the
    // window of 10.
    startRun(10, 1500);
    sweepRow("20", 0, std::chrono::seconds(1), true);
    EXPECT_LE(taken.size(), 2u);
    EXPECT_LT(state.FlashTargetIndex, 4);
}
