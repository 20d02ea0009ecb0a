// The measurement thread with a recording display: warm-up, ticks, moving
// average, suspend, growing arrays, stale samples, a read that hangs, stop
// while it waits for the UI thread, and a Gaussian block read through the
// capture thread.
// The test thread is the UI thread: it runs the queued calls.
#include "platform/core/SyntheticReceiver.h"
#include "platform/core/UiMailbox.h"
#include "station/core/StationState.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/PlotThread.h"
#include "support/EndsWithin.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

using namespace station;

namespace {

struct Segment {
    double x0, y0, x1, y1;
};

class RecordingDisplay : public PlotDisplay {
public:
    int begun = 0, running = 0, waiting = 0, markers = 0, holdsShown = 0;
    std::vector<std::pair<double, double>> pens;
    std::vector<Segment> realTime, smoothed;
    std::vector<float> readings;
    std::string status;
    std::vector<std::string> statusChanges; // each status the thread put on the window, in order
    void showStatus(const std::string& text) {
        if (text != status) statusChanges.push_back(text);
        status = text;
    }

    void BeginMeasurementDisplay() override { ++begun; }
    void PlaceStartPens(double x, double y) override { pens.emplace_back(x, y); }
    // Set by a test: the next running update raises the tick flags, as the
    // tick timer does on the UI thread while the thread waits for it.
    bool tickArmed = false;
    StationState* state = nullptr;

    void ShowRunning() override {
        ++running;
        showStatus("Run");
        if (tickArmed) {
            tickArmed = false;
            state->NewAverageTick = 1;
            state->NewPointTick = 1;
            state->MeasurementWake.raise();
        }
    }
    void ShowWaitingForSamples() override {
        ++waiting;
        showStatus("Loading");
    }
    void ShowInitializing() override { showStatus("Initializing"); }
    float shownRealTimeHold = 0, shownRealTimeDeviation = 0;
    float shownSmoothedHold = 0, shownSmoothedDeviation = 0, meterRealTimeDeviation = 0, meterSmoothedDeviation = 0;
    void ShowHolds(float realTimeHold, float realTimeDeviation, float smoothedHold, float smoothedDeviation) override {
        ++holdsShown;
        shownRealTimeHold = realTimeHold;
        shownRealTimeDeviation = realTimeDeviation;
        shownSmoothedHold = smoothedHold;
        shownSmoothedDeviation = smoothedDeviation;
    }
    void DrawRealTimeSegment(double x0, double y0, double x1, double y1) override { realTime.push_back({x0, y0, x1, y1}); }
    void DrawSmoothedSegment(double x0, double y0, double x1, double y1) override { smoothed.push_back({x0, y0, x1, y1}); }
    void ShowTonePitch(const TonePitch&) override {}
    void ShowMeterDeviations(float realTime, float smoothed) override {
        meterRealTimeDeviation = realTime;
        meterSmoothedDeviation = smoothed;
    }
    void ShowCurrentNoiseReading(float db, int64_t) override { readings.push_back(db); }
    void ShowTimes(double, double, const ElapsedParts&) override {}
    void SetPlotRanges(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void DrawPlotTimeMarker() override { ++markers; }
};

class PlotThreadTest : public ::testing::Test {
protected:
    platform::UiMailbox mailbox; // on the test thread, which plays the UI thread
    std::atomic<int> posted{0}, served{0}; // calls handed to the UI thread, and run there
    StationState state;
    HoldValues holds;
    RecordingDisplay display;
    // A clock that stands still unless a test moves it: blocks delivered by
    // hand never go stale however slowly the test runs.
    std::atomic<int64_t> fakeNow{0};
    uint64_t blocksBefore = 0; // blocks read before this run
    std::unique_ptr<MyPlotThread> thread;

    PlotThreadTest() {
        display.state = &state;
        state.MovingAverageLength = 51;
        state.PlotEnabled = 1;
        state.PlotSpeedMax = 300;
        state.PlotSpeedPosition = 300;
        state.PlotXMax = 500;
        state.ToneLowHz = 100;
        state.ToneHighHz = 5000;
        state.ToneHzPerStep = 108;
    }
    ~PlotThreadTest() override {
        state.StopPlot = 1;
        if (thread) {
            EXPECT_TRUE(thread->WaitFor(10000));
        }
    }

    platform::UiCaller caller() {
        return platform::UiCaller(
            [this](std::function<void()> work) {
                ++posted;
                mailbox.post([this, work = std::move(work)] {
                    work();
                    ++served;
                });
            },
            [this] { return state.StopRequest == 1 || state.StopPlot == 1; });
    }

    // `waitingShown`: the window shows "Loading" as the thread starts.
    void start(bool waitingShown = false) {
        MyPlotThread::Options options;
        options.blockCountAtStart = blocksBefore;
        options.waitingShown = waitingShown;
        options.clockMs = [this] { return fakeNow.load(); };
        thread = std::make_unique<MyPlotThread>(state, holds, display, caller(), options);
        thread->Start();
    }

    template <typename F>
    bool pumpUntil(F done, int timeoutMs = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // A block of constant pairs, as the capture thread would leave it.
    void deliver(uint8_t i, uint8_t q) {
        state.CaptureBufferSemaphore.wait();
        for (int k = 0; k < CaptureBufferBytes; k += 2) {
            state.CaptureBuffer[k] = i;
            state.CaptureBuffer[k + 1] = q;
        }
        ++state.CaptureBlockCount;
        ++state.CaptureBufferGeneration;
        state.CaptureBufferSemaphore.release();
        state.MeasurementWake.raise();
    }

    // One tick of the tick timer, served by the thread. The tick moves the
    // clock, as the tick's time-marker update does, so the thread calls the
    // UI thread, and the flags go up while it waits there.
    void tick() {
        display.tickArmed = true;
        state.CurrentTime = state.CurrentTime + 1.0 / 86400;
        state.MeasurementWake.raise();
        ASSERT_TRUE(pumpUntil([&] { return !display.tickArmed && state.NewPointTick == 0; }));
    }

    void waitForRun() { ASSERT_TRUE(pumpUntil([&] { return display.running > 0; })); }
    // "Stop", as the measurement stop ends the thread; the next start() is a new run.
    void stopRun() {
        state.StopPlot = 1;
        ASSERT_TRUE(thread->WaitFor(10000));
        state.StopPlot = 0;
        display.running = 0;
    }
    // "Show noise "up"": max hold on, new references taken by the thread.
    void pressMaxHold() {
        state.HoldOn = 1;
        state.MaxHold = 1;
        state.HoldReset = 1;
        ASSERT_TRUE(pumpUntil([&] { return state.HoldReset == 0; }));
    }
    // Asks for a new point while the UI thread serves nothing: true once the
    // thread's call is posted and left unserved, so the thread waits there.
    bool waitForAnUnservedCall() {
        state.NewPointTick = 1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (posted.load() == served.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return posted.load() > served.load();
    }
};

} // namespace

TEST_F(PlotThreadTest, NoPlotBeforeFreshSamplesThenFirstSegmentAtTheFourthTick) {
    state.CaptureBlockCount = 7; // blocks of an earlier run
    blocksBefore = 7;
    start();
    ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > WarmUpCycles + 3; }));
    EXPECT_EQ(display.begun, 1);
    EXPECT_TRUE(display.pens.empty());
    EXPECT_EQ(display.running, 0);
    EXPECT_EQ(thread->TickInterval(), 5);

    deliver(0, 0);
    waitForRun();
    ASSERT_EQ(display.pens.size(), 1u);
    EXPECT_EQ(display.pens[0].first, 0.0);
    EXPECT_NEAR(display.pens[0].second, 45.127, 0.0005);
    for (int t = 1; t <= 3; ++t) tick();
    EXPECT_TRUE(display.realTime.empty());
    EXPECT_EQ(state.ChartPointCount, 3);
    tick();
    ASSERT_EQ(display.realTime.size(), 1u);
    EXPECT_EQ(display.realTime[0].x0, 2.0);
    EXPECT_EQ(display.realTime[0].x1, 3.0);
    EXPECT_NEAR(display.realTime[0].y1, 45.127, 0.0005);
    EXPECT_EQ(state.ChartPointCount, 4);
    EXPECT_TRUE(pumpUntil([&] { return state.RtPointIndex == 4; }));
    ASSERT_EQ(display.readings.size(), 1u);
    EXPECT_NEAR(display.readings[0], 45.127, 0.0005);
    EXPECT_FLOAT_EQ(state.ToneFrequency, 5000); // (45.1 + 2) x 108 + 100, held at the top
}

TEST_F(PlotThreadTest, MovingAverageAndSmoothedTraceStartWhereTheLengthSays) {
    deliver(127, 128);
    start();
    waitForRun();
    for (int t = 1; t <= 81; ++t) tick();
    {
        std::lock_guard lock(state.ReadingsMutex);
        EXPECT_EQ(state.MA_array[81], 0.0);
    }
    tick(); // PointIndex 82: the first moving average
    ASSERT_TRUE(pumpUntil([&] {
        std::lock_guard lock(state.ReadingsMutex);
        return state.MA_array[82] != 0.0;
    }));
    {
        std::lock_guard lock(state.ReadingsMutex);
        EXPECT_NEAR(state.MA_array[82], -3.001, 0.0005);
    }
    tick();
    tick(); // cycle start 83
    EXPECT_TRUE(display.smoothed.empty());
    tick(); // cycle start 84: one X step right of the real-time segment
    ASSERT_EQ(display.smoothed.size(), 1u);
    EXPECT_EQ(display.smoothed[0].x0, 84.0);
    EXPECT_EQ(display.smoothed[0].x1, 85.0);
    EXPECT_EQ(display.realTime.back().x1, 84.0);
    EXPECT_EQ(state.ZoomCentre, -2); // -3.0 + 0.6 cut toward zero
}

// Suspended, nothing is drawn, but the 3D scan still gets each newest
// reading: the level that changes while the plot stands still reaches it.
TEST_F(PlotThreadTest, SuspendKeepsReadingButDrawsNothing) {
    deliver(0, 0);
    start();
    waitForRun();
    for (int t = 0; t < 5; ++t) tick();
    const size_t drawn = display.realTime.size();
    const size_t handed = display.readings.size();
    state.PlotEnabled = 0;
    deliver(127, 128); // -3.001 dB
    for (int t = 0; t < 5; ++t) tick();
    EXPECT_EQ(display.realTime.size(), drawn);
    EXPECT_EQ(state.ChartPointCount, 5);
    EXPECT_EQ(display.readings.size(), handed + 5);
    ASSERT_FALSE(display.readings.empty());
    EXPECT_NEAR(display.readings.back(), -3.001, 0.0005);
    EXPECT_TRUE(pumpUntil([&] { return state.RtPointIndex == 10; }));
    state.PlotEnabled = 1;
    tick();
    EXPECT_EQ(display.realTime.size(), drawn + 1);
    EXPECT_EQ(display.realTime.back().x1, 5.0);
}

TEST_F(PlotThreadTest, ReadingsPastTheArraySizeAreKept) {
    state.RT_array.Resize(5);
    state.MA_array.Resize(5);
    deliver(127, 128);
    start();
    waitForRun();
    for (int t = 0; t < 12; ++t) tick();
    std::lock_guard lock(state.ReadingsMutex);
    EXPECT_GE(state.RT_array.NrOfElem(), 12u);
    for (int k = 1; k <= 11; ++k) EXPECT_NEAR(state.RT_array[k], -3.001, 0.0005) << k;
}

TEST_F(PlotThreadTest, StaleSamplesStopThePlotUntilBlocksComeAgain) {
    deliver(0, 0);
    start();
    waitForRun();
    tick();
    fakeNow = 1000; // a second without a block
    ASSERT_TRUE(pumpUntil([&] { return display.waiting == 1; }));
    EXPECT_EQ(display.status, "Loading");
    const int64_t index = state.RtPointIndex;
    state.NewPointTick = 1;
    const int64_t cycles = thread->Cycles();
    ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > cycles + 3; }));
    EXPECT_EQ(state.RtPointIndex, index); // the tick waits
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return state.NewPointTick == 0; }));
    EXPECT_EQ(display.status, "Run");
    EXPECT_EQ(display.waiting, 1);
}

// A run whose receiver delivers nothing from its start: the warm-up waits
// for fresh samples, and the status says "Loading" once a second has passed
// without a block (at once when the window shows it already), as after
// "Run"; the first blocks bring "Initializing", the warm-up's end "Run".
TEST_F(PlotThreadTest, ARunWithoutBlocksFromItsStartShowsLoadingUntilTheyCome) {
    struct Case {
        const char* what;
        bool waitingShown;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"the window shows Initializing", false, {"Loading", "Initializing", "Run"}},
        {"the window shows Loading", true, {"Initializing", "Run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.CaptureBlockCount = 7; // blocks of an earlier run
        blocksBefore = 7;
        fakeNow = 0;
        display.status = c.waitingShown ? "Loading" : "Initializing";
        display.statusChanges.clear();
        start(c.waitingShown);
        ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > WarmUpCycles + 3; }));
        EXPECT_TRUE(display.statusChanges.empty()) << "no block yet, but not for a second";
        fakeNow = 1000;
        const int64_t cycles = thread->Cycles();
        ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > cycles + 3; }));
        EXPECT_EQ(display.status, "Loading");
        EXPECT_TRUE(display.pens.empty());
        deliver(0, 0);
        waitForRun();
        EXPECT_EQ(display.statusChanges, c.changes);
        EXPECT_EQ(display.pens.size(), 1u);
        ASSERT_NO_FATAL_FAILURE(stopRun());
        display.pens.clear();
    }
}

// A read that hangs without an error holds the capture buffer, as this test
// does: the plot waits as for stale samples, while the thread keeps storing
// the last block's reading at the same index, as for reads that return empty.
TEST_F(PlotThreadTest, AStalledReadStopsThePlotUntilBlocksComeAgain) {
    struct HeldBuffer {
        StationState& state;
        explicit HeldBuffer(StationState& s) : state(s) { state.CaptureBufferSemaphore.wait(); }
        ~HeldBuffer() { state.CaptureBufferSemaphore.release(); }
    };
    deliver(0, 0); // 45.127 dB
    start();
    waitForRun();
    for (int t = 0; t < 4; ++t) tick();
    const size_t drawn = display.realTime.size();
    ASSERT_EQ(drawn, 1u);
    {
        HeldBuffer held(state);
        fakeNow = 1000; // a second without a block
        ASSERT_TRUE(pumpUntil([&] { return display.waiting == 1; }));
        EXPECT_EQ(display.status, "Loading");
        const int64_t index = state.RtPointIndex;
        for (int t = 0; t < 3; ++t) {
            state.NewPointTick = 1;
            const int64_t cycles = thread->Cycles();
            ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > cycles + 1; }));
        }
        EXPECT_EQ(display.realTime.size(), drawn);
        EXPECT_EQ(state.RtPointIndex, index);
        std::lock_guard lock(state.ReadingsMutex);
        EXPECT_NEAR(state.RT_array[index], 45.127, 0.0005);
    }
    // The waiting tick is drawn, from the new block, not from the bytes
    // held before the stall.
    deliver(127, 128); // -3.001 dB
    ASSERT_TRUE(pumpUntil([&] { return state.NewPointTick == 0; }));
    EXPECT_EQ(display.status, "Run");
    ASSERT_EQ(display.realTime.size(), drawn + 1);
    EXPECT_NEAR(display.realTime.back().y1, -3.001, 0.0005);
}

TEST_F(PlotThreadTest, HoldResetIsTakenAndHoldsShownWithEachPoint) {
    deliver(0, 0);
    start();
    waitForRun();
    pressMaxHold();
    tick();
    tick();
    EXPECT_EQ(display.holdsShown, 2);
    state.TimeMarkerTick = 1;
    ASSERT_TRUE(pumpUntil([&] { return display.markers == 1; }));
    state.PlotSpeedPosition = 150;
    ASSERT_TRUE(pumpUntil([&] { return thread->TickInterval() == 155; }));
}

// Max hold pressed in the first seconds of a run at a steady level, with an
// earlier run's smoothed readings still in the array: the smoothed reference
// is this run's first moving average, so the smoothed hold and deviation stay
// near 0, as the real-time ones do.
TEST_F(PlotThreadTest, AHoldResetBeforeTheFirstMovingAverageTakesItAsTheSmoothedReference) {
    state.MA_array.Resize(200);
    for (size_t k = 1; k < 200; ++k) state.MA_array[k] = 30.0; // a previous run's
    deliver(0, 0); // 45.127 dB
    start();
    waitForRun();
    tick();
    pressMaxHold();
    for (int t = 0; t < 90; ++t) tick(); // the first moving average comes at point 82
    state.StopPlot = 1;
    ASSERT_TRUE(thread->WaitFor(10000));
    EXPECT_NEAR(holds.SmoothedReference, 45.127, 0.0005);
    EXPECT_EQ(display.holdsShown, 90);
    EXPECT_NEAR(display.shownSmoothedHold, 0.0, 0.0005);
    EXPECT_NEAR(display.shownSmoothedDeviation, 0.0, 0.0005);
    EXPECT_NEAR(display.meterSmoothedDeviation, 0.0, 0.0005);
    EXPECT_NEAR(display.meterRealTimeDeviation, 0.0, 0.0005);
}

// A hold mode left on by "Stop" (only "Close" ends it) and a new run at the
// level the last one ended on: the new run takes its own references, so the
// whole level is no change, and the last run's hold is not shown again.
TEST_F(PlotThreadTest, ARunStartedWithAHoldModeOnTakesItsOwnReferences) {
    struct Case {
        bool maxHold;
        uint8_t fromI, fromQ, toI, toQ; // the first run's level when the hold is chosen, then after
        float firstRunHold;
    };
    const Case cases[] = {
        {true, 127, 128, 0, 0, 48.128f},   // -3.001 dB up to 45.127 dB
        {false, 0, 0, 127, 128, -48.128f}, // and down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxHold ? "max hold" : "min hold");
        deliver(c.fromI, c.fromQ);
        start();
        waitForRun();
        state.MinHold = c.maxHold ? 0 : 1;
        state.MaxHold = c.maxHold ? 1 : 0;
        state.HoldOn = 1;
        state.HoldReset = 1;
        ASSERT_TRUE(pumpUntil([&] { return state.HoldReset == 0; }));
        deliver(c.toI, c.toQ);
        for (int t = 0; t < 3; ++t) tick();
        ASSERT_NEAR(display.shownRealTimeHold, c.firstRunHold, 0.001);
        stopRun();

        const float level = c.maxHold ? 45.127f : -3.001f;
        start();
        waitForRun();
        for (int t = 0; t < 5; ++t) tick();
        EXPECT_NEAR(holds.RealTimeReference, level, 0.0005);
        EXPECT_NEAR(display.shownRealTimeDeviation, 0.0, 0.0005);
        EXPECT_NEAR(display.shownRealTimeHold, 0.0, 0.0005);
        EXPECT_NEAR(display.shownSmoothedDeviation, 0.0, 0.0005);
        EXPECT_NEAR(display.shownSmoothedHold, 0.0, 0.0005);
        EXPECT_NEAR(display.meterRealTimeDeviation, 0.0, 0.0005);
        stopRun();
        state.HoldOn = state.MaxHold = state.MinHold = 0; // "Close"
    }
}

// A zoom centres on the smoothed trace once it is drawn; before that, from
// the run's first reading on, on the real-time trace, never on a centre the
// run before left.
TEST_F(PlotThreadTest, ZoomCentresOnTheRealTimeTraceUntilTheSmoothedTraceBegins) {
    state.ZoomCentre = 20; // the last run's, smoothed
    state.ZoomCentreSmoothed = 1;
    deliver(127, 128); // -3.001 dB
    start();
    waitForRun();
    EXPECT_EQ(state.ZoomCentre, -2); // -3.001 + 0.6, cut toward zero
    tick();
    EXPECT_EQ(state.ZoomCentre, -2);
    deliver(0, 0); // 45.127 dB
    int ticks = 1;
    while (display.smoothed.empty() && ticks < 200) {
        tick();
        ++ticks;
        if (display.smoothed.empty()) ASSERT_EQ(state.ZoomCentre, 45) << ticks;
    }
    ASSERT_FALSE(display.smoothed.empty());
    EXPECT_EQ(state.ZoomCentre, 45);
    // Down to -3.001 dB: the smoothed trace, not yet moved, keeps the centre.
    deliver(127, 128);
    tick();
    tick();
    EXPECT_NEAR(display.realTime.back().y1, -3.001, 0.0005);
    EXPECT_GT(display.smoothed.back().y1, 44.0);
    EXPECT_EQ(state.ZoomCentre, 45);
}

TEST_F(PlotThreadTest, EachNewBlockIsReadAndNothingNewIsNeitherComputedNorHandedOver) {
    deliver(0, 0);
    start();
    waitForRun();
    tick();
    ASSERT_TRUE(pumpUntil([&] { return state.RtPointIndex == 1; }));
    {
        std::lock_guard lock(state.ReadingsMutex);
        EXPECT_NEAR(state.RT_array[1], 45.127, 0.0005);
    }
    // A new block with other bytes: the readings from then on are its own,
    // not the last block's mean again.
    deliver(127, 128);
    tick();
    ASSERT_TRUE(pumpUntil([&] { return state.RtPointIndex == 2; }));
    {
        std::lock_guard lock(state.ReadingsMutex);
        EXPECT_NEAR(state.RT_array[1], -3.001, 0.0005);
        EXPECT_NEAR(state.RT_array[2], -3.001, 0.0005);
    }

    // Blocks without a tick change nothing on the window: no hand-over.
    ASSERT_TRUE(pumpUntil([&] { return posted.load() == served.load(); }));
    const int handedOver = posted;
    for (int b = 0; b < 5; ++b) {
        const int64_t cycles = thread->Cycles();
        deliver(127, 128);
        ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > cycles; }));
    }
    EXPECT_EQ(posted.load(), handedOver);

    // Nothing new at all: the thread waits instead of cycling (a cycle per
    // idle bound at most, never one per millisecond).
    const int64_t cycles = thread->Cycles();
    const auto begin = std::chrono::steady_clock::now();
    pumpUntil([] { return false; }, 300);
    const auto waitedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LE(thread->Cycles() - cycles, waitedMs / 50 + 2);

    // A time-marker tick goes with the next update instead of a hand-over
    // of its own.
    state.TimeMarkerTick = 1;
    const int markers = display.markers;
    const int before = posted;
    tick();
    ASSERT_TRUE(pumpUntil([&] { return posted.load() == served.load(); }));
    EXPECT_EQ(display.markers, markers + 1);
    EXPECT_EQ(state.TimeMarkerTick, 0);
    EXPECT_EQ(posted.load(), before + 2); // the marker rides on an update: two hand-overs, not three
}

TEST_F(PlotThreadTest, TheThreadKeepsItsOwnTicksAtThePlotSpeed) {
    deliver(0, 0);
    start();
    waitForRun();
    tick();
    ASSERT_TRUE(pumpUntil([&] { return state.RtPointIndex == 1; }));
    EXPECT_EQ(thread->TickInterval(), 5);

    // Nobody raises a tick flag: a block within the interval draws nothing,
    // a block after it draws the next point.
    const int64_t cycles = thread->Cycles();
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > cycles; }));
    EXPECT_EQ(state.RtPointIndex, 1);
    EXPECT_EQ(state.NewPointTick, 0);
    fakeNow = fakeNow + 5;
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return state.RtPointIndex == 2; }));

    // Several intervals between two blocks are one tick: one point.
    fakeNow = fakeNow + 50;
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return state.RtPointIndex == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return posted.load() == served.load(); }));
    const int64_t after = thread->Cycles();
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > after; }));
    EXPECT_EQ(state.RtPointIndex, 3);

    // A slower plot speed: ticks every 105 ms from when the thread took it.
    state.PlotSpeedPosition = 200;
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return thread->TickInterval() == 105; }));
    fakeNow = fakeNow + 104;
    const int64_t slow = thread->Cycles();
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return thread->Cycles() > slow; }));
    EXPECT_EQ(state.RtPointIndex, 3);
    fakeNow = fakeNow + 1;
    deliver(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return state.RtPointIndex == 4; }));
}

TEST_F(PlotThreadTest, StopEndsTheThreadWhileItWaitsForTheUiThread) {
    deliver(0, 0);
    start();
    waitForRun();
    // The UI thread is busy (no events served): the thread's next call
    // stays unserved and it waits there.
    ASSERT_TRUE(waitForAnUnservedCall());
    const int running = display.running;
    state.StopRequest = 1;
    ASSERT_TRUE(thread->WaitFor(5000));
    EXPECT_EQ(MyPlotThread::Running(), 0);
    // The call it gave up never runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(display.running, running);
}

// An owner that forgot the stop: the thread waits for the busy UI thread,
// and its destruction raises StopPlot, which releases the wait, and joins.
TEST_F(PlotThreadTest, DestructionWithoutAStopEndsTheThreadWhileItWaitsForTheUiThread) {
    deliver(0, 0);
    start();
    waitForRun();
    ASSERT_TRUE(waitForAnUnservedCall());
    // Without the stop in the destructor the release ends the thread, so the
    // test fails instead of hanging.
    EXPECT_TRUE(testsupport::endsWithin(std::chrono::seconds(30), [&] { thread.reset(); }, [&] { state.StopPlot = 1; }));
    EXPECT_EQ(state.StopPlot, 1);
    EXPECT_EQ(MyPlotThread::Running(), 0);
}

TEST_F(PlotThreadTest, GaussianBlockThroughTheCaptureThread) {
    std::vector<uint8_t> block(CaptureBufferBytes);
    {
        std::ifstream in(NOISE_DATA_DIR "/noise_block.bin", std::ios::binary);
        in.read(reinterpret_cast<char*>(block.data()), CaptureBufferBytes);
        ASSERT_EQ(in.gcount(), CaptureBufferBytes);
    }
    auto rx = std::make_shared<platform::SyntheticReceiver>(
        std::vector<platform::SyntheticDeviceInfo>{{"Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "1"}});
    rx->setSampleSource([block](uint8_t* buffer, int length, const platform::SyntheticTuning&) {
        std::memcpy(buffer, block.data(), static_cast<size_t>(length));
    });
    state.SampleRate = 2400000;
    const uint64_t before = state.CaptureBlockCount;
    MyCaptureThread capture(state, rx);
    capture.Start();
    // The test's clock: only the test's ticks move the plot on, however long
    // the machine keeps this thread from running.
    MyPlotThread::Options options;
    options.blockCountAtStart = before;
    options.clockMs = [this] { return fakeNow.load(); };
    thread = std::make_unique<MyPlotThread>(state, holds, display, caller(), options);
    thread->Start();
    waitForRun();
    tick();
    tick();
    // Numpy over the same bytes: 26.576075 dB.
    ASSERT_EQ(display.readings.size(), 0u); // nothing drawn before the fourth tick
    {
        std::lock_guard lock(state.ReadingsMutex);
        EXPECT_NEAR(state.RT_array[1], 26.576075, 0.05);
    }
    state.StopRequest = 1;
    EXPECT_TRUE(capture.WaitFor(5000));
    EXPECT_TRUE(thread->WaitFor(5000));
}
