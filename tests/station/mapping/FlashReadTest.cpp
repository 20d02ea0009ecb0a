// The on-the-fly reader on its worker thread: readings from the capture
// buffer stored through the UI thread, target values published for the GO
// clicker, logger lines with their time, and the stop.
#include "platform/core/BusyDelay.h"
#include "platform/core/Services.h"
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "station/core/StationState.h"
#include "station/mapping/FlashRead.h"
#include "station/measurement/CaptureAverage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

template <typename Pred>
bool pumpUntil(Pred done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// The capture thread's block count going on, one block every 5 ms, on the
// UI thread's event loop while the test pumps it.
struct BlockClock {
    explicit BlockClock(station::StationState& state) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&state] { ++state.CaptureBlockCount; });
        timer.start();
    }
    QTimer timer;
};

// The rotator program's reports: the azimuth in the state reported again
// every 5 ms, as PstRotator repeats its position.
struct ReportClock {
    explicit ReportClock(station::StationState& state) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&state] { state.publishRotatorAzimuth(state.RotatorAzimuth); });
        timer.start();
    }
    QTimer timer;
};

// A row swept forward at accuracy 1.0, the rotator reported at `azimuthDeg`,
// the capture buffer of pairs (0, 0): 45.1233 dB a block.
void mappingForward(station::StationState& state, float azimuthDeg) {
    state.CaptureBuffer.fill(0);
    state.HorizonAccuracy = 1.0f;
    state.HorizonForward = 1;
    state.HorizonMapping = 1;
    state.StopFlashRead = 0;
    state.publishRotatorAzimuth(azimuthDeg);
}

// The capture buffer held by a receiver read that hangs (a stalled USB
// transfer) until release() or the end of the scope, so that no reader is
// left waiting for it on any way out of a test.
class HeldBuffer {
public:
    explicit HeldBuffer(station::StationState& state) : state_(state) { state_.CaptureBufferSemaphore.wait(); }
    ~HeldBuffer() { release(); }
    HeldBuffer(const HeldBuffer&) = delete;
    HeldBuffer& operator=(const HeldBuffer&) = delete;
    void release() {
        if (held_) state_.CaptureBufferSemaphore.release();
        held_ = false;
    }

private:
    station::StationState& state_;
    bool held_ = true;
};

// A reader's waits for the receiver on the real clock, never stopped.
station::ReceiverWait realWait(station::StationState& state) {
    return station::ReceiverWait(state, {{}, [] { std::this_thread::sleep_for(1ms); }, {}, 3000});
}

// A reader's waits on a clock of its own, 3000 ms of silence their bound:
// each pause lasts 50 ms, unless `onPause` holds the station back further,
// and lets the world move. The station's pulse looks every 20 ms of it; a
// watched capture thread that waits for a processor says so as Linux does:
// it wants one, and its figure grows by that wait once it runs again.
struct VirtualReader {
    explicit VirtualReader(station::StationState& s) : state(s), pulse(s.HoldBacks.beginPulse()) {
        state.HoldBacks.watch(CaptureTid);
        look();
    }
    VirtualReader(const VirtualReader&) = delete;
    VirtualReader& operator=(const VirtualReader&) = delete;
    static constexpr int CaptureTid = 4242;
    station::StationState& state;
    const int pulse;
    long long now = 0, lastLookMs = 0;
    bool stop = false;
    bool captureWaiting = false; // the capture thread wants a processor and gets none
    int64_t captureWaitUs = 0, captureWaitingUs = 0;
    std::function<void(VirtualReader&)> onPause;
    void look() {
        if (captureWaiting) {
            captureWaitingUs += (now - lastLookMs) * 1000;
        } else {
            captureWaitUs += captureWaitingUs;
            captureWaitingUs = 0;
        }
        lastLookMs = now;
        state.HoldBacks.look(pulse, now * 1000, 0, platform::ThreadSchedule{captureWaitUs, captureWaiting});
    }
    // The whole station stands for `ms`: the pulse's next look comes that
    // much later.
    void holdBack(long long ms) { now += ms; }
    // The station runs on for `ms`, the pulse looking every PulseMs.
    void advance(long long ms) {
        for (long long left = ms; left > 0; left -= platform::PulseMs) {
            now += std::min<long long>(left, platform::PulseMs);
            look();
        }
    }
    station::ReceiverWait wait{state, {[this] { return now * 1000; },
                                       [this] {
                                           advance(50);
                                           if (onPause) onPause(*this);
                                       },
                                       [this] { return stop; }, 3000}};
};

std::string fileText(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    return out;
}

} // namespace

TEST(CaptureAverage, MeanOfBlockMeansFromTheCaptureBuffer) {
    station::StationState state;
    std::vector<uint8_t> copy;
    // All pairs (0, 0): 10 log10(2 x 127.5^2 + 0.001) = 45.1205 dB per pair,
    // x 32768 / 32766 = 45.1233 dB per block.
    state.CaptureBuffer.fill(0);
    state.CaptureBlockCount = 7;
    station::ReceiverWait wait = realWait(state);
    const std::optional<station::CaptureAverage> a = station::averageCaptureBlocks(wait, 3, copy);
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->levelDb, 45.1233, 0.005);
    EXPECT_NEAR(a->lastBlockDb, 45.1233, 0.005);
    EXPECT_EQ(a->blockCount, 7u);
    EXPECT_EQ(state.CaptureBufferSemaphore.count(), 1); // every copy gave it back
}

// A reading's samples are dated from its blocks' times: from the first
// sample of the first block copied to the last of the last; a block of
// unknown time counts as taken at its copy.
TEST(CaptureAverage, TheSamplesAreDatedByTheirBlocks) {
    station::StationState state;
    std::vector<uint8_t> copy;
    state.CaptureBufferTime = {5000000, 13653};
    station::ReceiverWait wait = realWait(state);
    const std::optional<station::CaptureAverage> a = station::averageCaptureBlocks(wait, 3, copy);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->fromUs, 5000000 - 13653);
    EXPECT_EQ(a->toUs, 5000000);
    state.CaptureBufferTime = {};
    const int64_t before = platform::SteadyMicroseconds();
    const std::optional<station::CaptureAverage> b = station::averageCaptureBlocks(wait, 3, copy);
    ASSERT_TRUE(b);
    EXPECT_GE(b->fromUs, before);
    EXPECT_GE(b->toUs, b->fromUs);
    EXPECT_LE(b->toUs, platform::SteadyMicroseconds());
}

// A read that hangs holds the capture buffer: a copy waits for it while
// the receiver stays silent for less than the bound, and gives up when the
// silence reaches it or the stop comes. Time in which the whole station did
// not run (the pulse's looks say so: a gap its sleep and its own wait for a
// processor do not explain) is not the receiver's silence, nor is time in
// which the capture thread wanted a processor and got none; the silence
// before and after either still counts. Suspended 2.5 s at 1 s: of the
// pulse's gap of 2,520 ms, the 2,500 ms beyond its 20 ms sleep are left
// out, so the 3,000 ms are counted at 5,500 ms. Held back 0.3 s at every 30th look
// (every 1.8 s of the reader's clock): each 300 ms is left out, and the
// silence reaches 3,000 ms at 3,300 ms, right before the second hold-back,
// which the reader, looking again only after it, gives up at (3,600 ms): the
// pulse has not yet looked after it, so its time counts as neither. The capture thread starved from 1 s to
// 4.5 s: 3,500 ms left out, so it gives up at 6,500 ms. Blocks that still
// come keep the copy waiting for the buffer.
TEST(ReceiverWait, ACopyOfTheBufferGivesUpOnceTheReceiverWasSilentForTheBoundOrAtTheStop) {
    struct Case {
        const char* what;
        long long stopAtMs = -1, freeAtMs = -1, suspendAtMs = -1;
        int holdEveryLooks = 0; // held back 300 ms at every so many looks
        bool blocksCome = false;
        long long starvedFromMs = -1, starvedUntilMs = -1; // the capture thread
        bool copied;
        long long endMs, noBlockMs, heldBackMs;
    };
    const Case cases[] = {
        {"the read hangs", -1, -1, -1, 0, false, -1, -1, false, 3000, 3000, 0},
        {"stopped", 200, -1, -1, 0, false, -1, -1, false, 200, 200, 0},
        {"blocks still come, the buffer freed late", -1, 4000, -1, 0, true, -1, -1, true, 4000, 0, 0},
        {"the station suspended for 2.5 s", -1, -1, 1000, 0, false, -1, -1, false, 5500, 3000, 2500},
        {"the station held back 0.3 s after every 1.5 s", 20000, -1, -1, 30, false, -1, -1, false, 3600, 3000, 300},
        {"the capture thread starved for 3.5 s", -1, -1, -1, 0, false, 1000, 4500, false, 6500, 3000, 3500},
        {"the buffer freed in time", -1, 2000, -1, 0, false, -1, -1, true, 2000, 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        station::StationState state;
        state.CaptureBuffer.fill(7);
        HeldBuffer held(state);
        VirtualReader reader(state);
        int looks = 0;
        reader.onPause = [&](VirtualReader& r) {
            if (r.now == c.suspendAtMs) r.holdBack(2500);
            if (c.holdEveryLooks > 0 && ++looks % c.holdEveryLooks == 0) r.holdBack(300);
            r.captureWaiting = r.now >= c.starvedFromMs && r.now < c.starvedUntilMs;
            if (c.blocksCome) ++r.state.CaptureBlockCount;
            if (r.now >= c.stopAtMs && c.stopAtMs >= 0) r.stop = true;
            if (r.now == c.freeAtMs) held.release();
        };
        reader.wait.begin();
        std::vector<uint8_t> copy(station::CaptureBufferBytes, 1);
        station::CaptureBlockTime time{1, 2};
        EXPECT_EQ(reader.wait.copy(copy.data(), time), c.copied);
        EXPECT_EQ(reader.now, c.endMs);
        EXPECT_EQ(reader.wait.noBlockMs(), c.noBlockMs);
        EXPECT_EQ(reader.wait.heldBackMs(), c.heldBackMs);
        EXPECT_EQ(copy[0], c.copied ? 7 : 1); // left as it was when the wait gave up
        if (!c.copied) {
            EXPECT_EQ(time.endUs, 1);
        }
    }
}

// A reading's figure counts the silence under way when it begins, as a
// reader that looks between readings saw it, and the wait for a fresh block
// gives up on the same bound.
TEST(ReceiverWait, AReadingCountsTheSilenceUnderWayWhenItBegins) {
    station::StationState state;
    VirtualReader reader(state);
    for (; reader.now < 400; reader.advance(50)) reader.wait.look();
    ++state.CaptureBlockCount; // the last block before the receiver falls silent, seen at 400 ms
    for (; reader.now < 1000; reader.advance(50)) reader.wait.look();
    reader.wait.begin();
    EXPECT_EQ(reader.wait.noBlockMs(), 600);
    reader.onPause = [](VirtualReader& r) {
        if (r.now == 1500) r.state.CaptureBlockCount += 2;
    };
    EXPECT_TRUE(reader.wait.blockAfter(state.CaptureBlockCount.load() + 1));
    EXPECT_EQ(reader.now, 1500);
    EXPECT_EQ(reader.wait.noBlockMs(), 1050);
    // Silent from 1500 ms on: the next reading gives up 3000 ms later.
    reader.onPause = nullptr;
    reader.wait.begin();
    EXPECT_FALSE(reader.wait.blockAfter(state.CaptureBlockCount.load()));
    EXPECT_EQ(reader.now, 4500);
    EXPECT_EQ(reader.wait.noBlockMs(), 3000);
}

TEST(FlashRead, ReadsStoresLogsAndStopsOnItsThread) {
    std::FILE* console = std::tmpfile();
    platform::Services env;
    env.console = console;
    platform::ScopedServices scoped(env);

    platform::UiMailbox mailbox;
    station::StationState state;
    mappingForward(state, 10);

    std::atomic<int> stops{0};
    std::vector<float> stored;
    std::vector<QString> lines;
    std::vector<station::flash::FlashTarget> shown;
    station::FlashReadInputs inputs{state, {10, 20, 30}, [&stops] { ++stops; }};
    station::FlashReadView view{[&stored](const station::flash::FlashReading& r) { stored.push_back(r.levelDb); },
                                [&shown](const station::flash::FlashTarget& t) { shown.push_back(t); },
                                [&lines](const QString& line) { lines.push_back(line); }};
    BlockClock blocks(state);
    ReportClock reports(state);
    auto reader = std::make_unique<station::TFlashRead>(
        inputs, view, [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    reader->Start();

    ASSERT_TRUE(pumpUntil([&] { return stored.size() == 1; }));
    state.RotatorAzimuth = 20.5f;
    ASSERT_TRUE(pumpUntil([&] { return stored.size() == 2; }));
    EXPECT_NEAR(stored[0], 45.1233, 0.005);
    ASSERT_TRUE(pumpUntil([&] { return state.FlashTargetIndex == 3 && !shown.empty() && shown.back().index == 3; }));
    EXPECT_FLOAT_EQ(state.FlashTargetAzimuth, 30);
    EXPECT_FLOAT_EQ(state.FlashDistance, 9.5f);

    state.StopFlashRead = 1;
    ASSERT_TRUE(reader->WaitFor(10000));
    EXPECT_EQ(stops, 1);
    ASSERT_TRUE(pumpUntil([&] { return !lines.empty(); }));
    static const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  -> FIRST READING  index=1  UP$"));
    EXPECT_TRUE(line.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(reader->LastLogLine(), lines[0]);
    EXPECT_NE(fileText(console).find(lines[0].toStdString() + "\n"), std::string::npos);
    EXPECT_FLOAT_EQ(shown.back().distanceDeg, 9.5f);
    reader.reset();
    std::fclose(console);
}

// The capture buffer still holds the block of the previous grid azimuth when
// the rotator reaches the next: the reading waits for a block completed after
// that moment and is made of it, never of the previous reading's samples; two
// grid azimuths inside one capture window are two readings of two blocks.
TEST(FlashRead, ReadingIsMadeOfABlockTakenAfterTheGridAzimuth) {
    platform::UiMailbox mailbox;
    station::StationState state;
    mappingForward(state, 0); // grid azimuths 0 and 1 both inside the window
    state.CaptureBlockCount = 5;
    std::vector<float> stored;
    int noSamples = 0;
    station::FlashReadView view{[&stored](const station::flash::FlashReading& r) { stored.push_back(r.levelDb); },
                                {},
                                {},
                                [&noSamples] { ++noSamples; }};
    ReportClock reports(state);
    auto reader = std::make_unique<station::TFlashRead>(
        station::FlashReadInputs{state, {0, 1, 2}, {}}, view,
        [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    reader->Start();
    // Past the start delay with no new block: the reader waits, takes nothing.
    pumpUntil([&] { return !stored.empty(); }, 1500ms);
    EXPECT_TRUE(stored.empty());
    // The block that ends next may have begun before the rotator got there:
    // still nothing. The one after it holds the new position: pairs
    // (127, 127), 10 log10(0.5 + 0.001) = -3.0016 dB per pair (-3.0008
    // summed in single precision, as the horizon golden file has it).
    const auto block = [&state](uint8_t value) {
        state.CaptureBufferSemaphore.wait();
        state.CaptureBuffer.fill(value);
        ++state.CaptureBlockCount;
        state.CaptureBufferSemaphore.release();
    };
    // Blocks of one value until `done`.
    const auto feedUntil = [&](uint8_t value, auto done) {
        return pumpUntil([&] {
            if (done()) return true;
            block(value);
            return false;
        });
    };
    block(0);
    pumpUntil([&] { return !stored.empty(); }, 300ms);
    EXPECT_TRUE(stored.empty());
    // Until the first reading is taken: the reader goes on to the second.
    ASSERT_TRUE(feedUntil(127, [&] { return state.FlashTargetIndex.load() >= 2; }));
    // The second grid azimuth is inside the window as well: its reading
    // waits for blocks of its own rather than repeat this one.
    block(127);
    pumpUntil([&] { return stored.size() == 2; }, 300ms);
    EXPECT_LE(stored.size(), 1u);
    // Pairs (255, 255): 10 log10(2 x 127.5^2 + 0.001) = 45.1233 dB.
    ASSERT_TRUE(feedUntil(255, [&] { return stored.size() >= 2; }));
    EXPECT_NEAR(stored[0], -3.0008, 0.005);
    EXPECT_NEAR(stored[1], 45.1233, 0.005);
    EXPECT_EQ(noSamples, 0);
    state.StopFlashRead = 1;
    ASSERT_TRUE(reader->WaitFor(10000));
}

// The UI thread is busy (the test does not run its event loop): the reader
// still counts its readings and goes on to the next grid azimuth, and the
// table gets them in order once the UI thread runs. A reading whose blocks
// are followed by a report outside the window is neither counted nor stored.
TEST(FlashRead, ABusyUiThreadHoldsNoReadingBackAndAReportAfterTheBlocksDecides) {
    platform::UiMailbox mailbox;
    station::StationState state;
    mappingForward(state, 0);
    std::atomic<int> taken{0};
    std::vector<float> stored;
    station::FlashReadInputs inputs{state, {0, 10, 20}, {}};
    inputs.readingsTaken = &taken;
    std::atomic<bool> running{true};
    // The receiver and the rotator program go on without the UI thread.
    platform::WorkerThread world;
    world.Start(
        [&] {
            while (running) {
                state.CaptureBlockCount.fetch_add(1);
                state.publishRotatorAzimuth(state.RotatorAzimuth);
                std::this_thread::sleep_for(5ms);
            }
        },
        [&running] { running = false; });
    auto reader = std::make_unique<station::TFlashRead>(
        inputs, station::FlashReadView{[&stored](const station::flash::FlashReading& r) { stored.push_back(r.levelDb); }, {}, {}},
        [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    const auto end = [&] {
        state.StopFlashRead = 1;
        running = false;
        world.Join();
        EXPECT_TRUE(reader->WaitFor(10000));
    };
    reader->Start();
    const auto waitFor = [](auto done) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
        return done();
    };
    const bool first = waitFor([&] { return taken == 1 && state.FlashTargetIndex == 2; });
    state.RotatorAzimuth = 10.0f;
    const bool second = first && waitFor([&] { return taken == 2 && state.FlashTargetIndex == 3; });
    EXPECT_TRUE(first && second) << "readings counted: " << taken;
    EXPECT_TRUE(stored.empty()); // the UI thread has not run yet
    QCoreApplication::processEvents();
    EXPECT_EQ(stored.size(), 2u);
    end();
}

// The report the capture began on came before its blocks and proves nothing
// about them: without a report after the blocks nothing is counted or
// stored, and the capture is tried again; once the rotator program reports
// again, the reading is stored.
TEST(FlashRead, OnlyAReportAfterTheBlocksLetsAReadingBeStored) {
    platform::UiMailbox mailbox;
    station::StationState state;
    mappingForward(state, 0);
    std::atomic<int> taken{0};
    int stored = 0;
    std::vector<QString> lines;
    station::FlashReadInputs inputs{state, {0, 10}, {}};
    inputs.readingsTaken = &taken;
    inputs.reportWaitMs = 50;
    auto reader = std::make_unique<station::TFlashRead>(
        inputs,
        station::FlashReadView{[&stored](const station::flash::FlashReading&) { ++stored; }, {},
                               [&lines](const QString& line) { lines.push_back(line); }},
        [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    BlockClock blocks(state);
    reader->Start();
    ASSERT_TRUE(pumpUntil([&] { return lines.size() >= 2; }));
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral("  -> WARNING - READING DROPPED, NO POSITION REPORT AFTER IT  index=1  target=0  UP")))
            << line.toStdString();
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(stored, 0);
    ReportClock reports(state);
    // The store is posted before the reading is counted.
    ASSERT_TRUE(pumpUntil([&] { return stored == 1 && taken == 1; }));
    state.StopFlashRead = 1;
    ASSERT_TRUE(reader->WaitFor(10000));
}

TEST(FlashRead, StopBeforeMappingStartsTakesNothing) {
    platform::UiMailbox mailbox;
    station::StationState state;
    state.StopFlashRead = 0;
    state.HorizonMapping = 0;
    std::atomic<int> stops{0};
    int stored = 0;
    station::TFlashRead reader({state, {0, 10}, [&stops] { ++stops; }},
                               {[&stored](const station::flash::FlashReading&) { ++stored; }, {}, {}},
                               [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    reader.Start();
    state.StopFlashRead = 1;
    ASSERT_TRUE(reader.WaitFor(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(stored, 0);
}

TEST(FlashRead, DetachedReaderEndsWithoutTouchingTheWindow) {
    platform::UiMailbox mailbox;
    station::StationState state;
    mappingForward(state, 0);
    std::atomic<int> stops{0};
    int stored = 0;
    station::TFlashRead reader({state, {0, 10}, [&stops] { ++stops; }},
                               {[&stored](const station::flash::FlashReading&) { ++stored; }, {}, {}},
                               [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    reader.Detach(); // before it starts: it never gets as far as a reading
    reader.Start();
    ASSERT_TRUE(reader.WaitFor(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(state.StopFlashRead, 0);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(stored, 0);
}

// The blocks came, then a read hangs with the capture buffer: the reading's
// copies wait for it. The stop ends the reader while the buffer is still
// held (the reading's own bound, a minute here, never comes into it), and
// nothing is stored or reported as a receiver without samples.
TEST(FlashRead, TheStopEndsAReaderWhoseReadingWaitsForABufferHeldByAReadThatHangs) {
    platform::UiMailbox mailbox;
    station::StationState state;
    mappingForward(state, 0);
    int stored = 0, noSamples = 0;
    station::FlashReadInputs inputs{state, {0, 10}, {}};
    inputs.freshBlockWaitMs = 60000;
    auto reader = std::make_unique<station::TFlashRead>(
        inputs,
        station::FlashReadView{[&stored](const station::flash::FlashReading&) { ++stored; }, {}, {},
                               [&noSamples] { ++noSamples; }},
        [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    // Declared after the reader, so it lets the buffer go before the reader is joined.
    HeldBuffer held(state);
    BlockClock blocks(state);
    ReportClock reports(state);
    reader->Start();
    ASSERT_TRUE(pumpUntil([&] { return state.FlashReadingUnderWay.load(); }));
    // Its wait for fresh blocks passes within a few of them; then it waits for the buffer.
    const uint64_t counted = state.CaptureBlockCount.load();
    ASSERT_TRUE(pumpUntil([&] { return state.CaptureBlockCount.load() >= counted + 20; }));
    state.StopFlashRead = 1;
    EXPECT_TRUE(reader->WaitFor(10000)) << "the reader still waits for the held buffer";
    QCoreApplication::processEvents();
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(noSamples, 0);
}

// Of a reading's blocks, a late one is the receiver's only for the part of
// its wait that neither the whole station's standing still (the account's
// pulse, looking every 20 ms) nor the capture thread's wait for a processor
// explains: a block 320 ms late while the station stood 300 ms names the
// station, but beside a block 260 ms late for the receiver's own reasons
// the receiver; blocks a thread that waited explains name it;
// where the thread's wait is not known and the receiver's part remains, the
// cause is either.
TEST(FlashRead, ALateBlockIsTheReceiversOnlyForWhatNeitherTheStationNorTheCaptureThreadExplains) {
    struct Block {
        int64_t endMs, sinceMs, waitMs; // waitMs -1: not known
    };
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        station::flash::MissCause cause;
        int64_t noBlockMs, stationMs;
    };
    // The station stood 300 ms: the pulse, which looked at 1,000 ms, looks
    // again at 1,320 ms.
    const Case cases[] = {
        {"the station stood", {{1000, 14, 0}, {1320, 320, 0}, {1334, 14, 0}},
         station::flash::MissCause::StationHeldBack, 320, 300},
        {"the station stood, and later the receiver was late",
         {{1000, 14, 0}, {1320, 320, 0}, {1580, 260, 0}, {1594, 14, 0}}, station::flash::MissCause::Receiver, 260, 0},
        {"the capture thread waited", {{1000, 14, 0}, {1320, 320, 0}, {1720, 400, 390}},
         station::flash::MissCause::CaptureHeldBack, 400, 0},
        {"the station stood with the thread's wait unknown", {{1000, 14, -1}, {1320, 320, -1}},
         station::flash::MissCause::StationHeldBack, 320, 300},
        {"a longer silence, the thread's wait unknown", {{1000, 14, -1}, {1600, 600, -1}},
         station::flash::MissCause::ReceiverOrCapture, 600, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        station::StationState state;
        const int pulse = state.HoldBacks.beginPulse();
        for (int64_t t = 0; t <= 1000; t += platform::PulseMs) state.HoldBacks.look(pulse, t * 1000, 0, std::nullopt);
        for (int64_t t = 1000 + platform::PulseMs + 300; t <= 3000; t += platform::PulseMs)
            state.HoldBacks.look(pulse, t * 1000, 0, std::nullopt);
        for (const Block& b : c.blocks) state.CaptureBlocks.add({b.endMs * 1000, b.sinceMs * 1000, b.waitMs * 1000});
        EXPECT_FALSE(station::readingBlockDelay(state, 3000000, 4000000)); // no block in that time
        const std::optional<station::flash::BlockDelay> delay = station::readingBlockDelay(state, 900000, 2000000);
        ASSERT_TRUE(delay);
        EXPECT_EQ(delay->noBlockMs, c.noBlockMs);
        EXPECT_EQ(delay->stationHeldBackMs, c.stationMs);
        EXPECT_EQ(station::flash::blockCause(*delay), c.cause);
    }
}

// On the fly, the receiver delivers no block for 0.4 s (reading of 10, its
// window 9 to 11), while the rotator turns on to 12; and the reader is held
// back for 0.3 s of that time (its clock, between two of its looks, stands
// then jumps). The reading made of the blocks after the stall is dropped
// for the receiver, by the blocks' own dates: the reader's looks saw only
// about 0.1 s of the silence.
TEST(FlashRead, ALateBlocksCauseIsReadFromTheBlocksDatesNotFromTheReadersLooks) {
    platform::UiMailbox mailbox;
    station::StationState state;
    mappingForward(state, 0);
    std::atomic<int> taken{0};
    std::atomic<int64_t> frozenAtUs{-1};
    std::vector<QString> lines;
    station::FlashReadInputs inputs{state, {0, 10, 20}, {}};
    inputs.readingsTaken = &taken;
    inputs.receiverClockUs = [&frozenAtUs] {
        const int64_t frozen = frozenAtUs.load();
        return frozen >= 0 ? frozen : platform::SteadyMicroseconds();
    };
    auto reader = std::make_unique<station::TFlashRead>(
        inputs, station::FlashReadView{{}, {}, [&lines](const QString& line) { lines.push_back(line); }},
        [&mailbox](std::function<void()> call) { mailbox.post(std::move(call)); });
    // The capture thread's blocks every 5 ms, each recorded with the time
    // since the one before (its thread never waiting for a processor), and
    // the rotator's reports as often. Once `stallArmed`, the first reading
    // begun stops the blocks before it gets one (a stall) until `blocksOn`.
    std::atomic<bool> running{true}, blocksOn{true}, stallArmed{false};
    std::atomic<float> azimuth{0};
    platform::WorkerThread world;
    world.Start(
        [&] {
            int64_t lastUs = platform::SteadyMicroseconds();
            while (running) {
                if (stallArmed && state.FlashReadingUnderWay) {
                    stallArmed = false;
                    blocksOn = false;
                }
                if (blocksOn) {
                    state.CaptureBufferSemaphore.wait();
                    const int64_t now = platform::SteadyMicroseconds();
                    state.CaptureBufferTime = {now, 5000};
                    state.CaptureBlocks.add({now, now - lastUs, 0});
                    lastUs = now;
                    ++state.CaptureBlockCount;
                    state.CaptureBufferSemaphore.release();
                }
                state.publishRotatorAzimuth(azimuth);
                std::this_thread::sleep_for(5ms);
            }
        },
        [&running] { running = false; });
    reader->Start();
    const auto waitFor = [](auto done) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
        return done();
    };
    const auto logged = [&](const QString& text) {
        QCoreApplication::processEvents();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
    };
    ASSERT_TRUE(waitFor([&] { return taken == 1 && !state.FlashReadingUnderWay; }));
    stallArmed = true;
    azimuth = 9.5f;
    ASSERT_TRUE(waitFor([&] { return !blocksOn; }));
    std::this_thread::sleep_for(50ms);
    frozenAtUs = platform::SteadyMicroseconds();
    azimuth = 10.5f;
    std::this_thread::sleep_for(300ms);
    frozenAtUs = -1;
    azimuth = 12.0f;
    std::this_thread::sleep_for(50ms);
    blocksOn = true;
    const QString dropped = QStringLiteral("WARNING - READING DROPPED, NO BLOCK FROM THE RECEIVER  index=2  target=10  no_block_ms=");
    const bool named = waitFor([&] { return logged(dropped) || logged(QStringLiteral("DROPPED")); });
    state.StopFlashRead = 1;
    running = false;
    world.Join();
    ASSERT_TRUE(reader->WaitFor(10000));
    QCoreApplication::processEvents();
    std::string log;
    for (const QString& l : lines) log += l.toStdString() + "\n";
    ASSERT_TRUE(named) << log;
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(dropped); });
    ASSERT_NE(line, lines.end()) << log;
    EXPECT_GE(line->mid(line->indexOf(dropped) + dropped.size()).section(QLatin1Char(' '), 0, 0).toLongLong(), 400) << log;
    EXPECT_TRUE(line->contains(QStringLiteral("capture_wait_ms=0  samples_at="))) << log;
    EXPECT_EQ(state.FlashMissCause, static_cast<int>(station::flash::MissCause::Receiver));
    EXPECT_EQ(taken, 1);
}
