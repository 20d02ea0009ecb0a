#include "PlotThread.h"

#include "platform/core/BusyDelay.h"
#include "station/core/StationState.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace station {

namespace {

std::atomic<int> runningThreads{0};

// A cycle with nothing new waits at most this long: the stop, hold and speed
// flags are plain values that nobody signals.
constexpr int IdleWaitMs = 50;

// How long a copy waits for the capture buffer: longer than a read holds it
// at the lowest sample rate (109 ms), short beside the staleness of 1 s, so a
// read that hangs is noticed about as soon as one that returns nothing.
constexpr int CopyWaitMs = 250;

constexpr uint64_t NothingCopied = std::numeric_limits<uint64_t>::max();

// The whole local second that the plot window's clock read-out shows (the
// date-time rounded to the millisecond, as its text is made).
int64_t shownSecond(double dateTime) {
    const int64_t ms = std::llround(dateTime * 86400000.0);
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

int32_t toInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

} // namespace

// ------------------------------------------------------ synchronized updaters

void PlotRealTimePoint(StationState& s, PlotDisplay& d, const RealTimePoint& p) {
    // Until the smoothed trace begins, a zoom centres on the real-time trace.
    if (s.ZoomCentreSmoothed == 0 && p.index >= 1) s.ZoomCentre = ZoomCentreFor(p.current);
    if (s.HoldOn == 1)
        d.ShowHolds(p.holds.RealTimeHold, p.holds.RealTimeDeviation, p.holds.SmoothedHold,
                    p.holds.SmoothedDeviation);
    if (s.PlotEnabled == 1 && p.index > 2) {
        const double x = s.ChartPointCount.load();
        d.DrawRealTimeSegment(x - 1, p.previous, x, p.current);
        const TonePitch pitch = TonePitchForReading(p.previous, s.ToneHzPerStep, s.ToneLowHz, s.ToneHighHz);
        s.ToneFrequency = pitch.hz;
        d.ShowTonePitch(pitch);
        d.ShowMeterDeviations(p.holds.RealTimeDeviation, p.holds.SmoothedDeviation);
    }
    // A 3D scan takes the newest reading at each point, also while the
    // plot is suspended.
    if (p.index > 2) d.ShowCurrentNoiseReading(static_cast<float>(p.current), p.samplesFromUs);
    if (s.PlotEnabled == 1) ++s.ChartPointCount;
}

void PlotSmoothedPoint(StationState& s, PlotDisplay& d, const SmoothedPoint& p) {
    if (s.PlotEnabled != 1) return;
    if (!SmoothedSegmentDrawable(p.cycleStartIndex, s.MovingAverageLength)) return;
    const double x = s.ChartPointCount.load();
    d.DrawSmoothedSegment(x - 1, p.previous, x, p.current);
    s.ZoomCentre = ZoomCentreFor(p.previous);
    s.ZoomCentreSmoothed = 1;
}

void BeginMeasurement(StationState& s, PlotDisplay& d) {
    s.ZoomCentre = 0;
    s.ZoomCentreSmoothed = 0;
    d.BeginMeasurementDisplay();
}

void PlaceStartPens(StationState& s, PlotDisplay& d, double x, double y) {
    d.PlaceStartPens(x, y);
    // The run's first reading: a zoom before the first point centres on it.
    s.ZoomCentre = ZoomCentreFor(y);
}

void ScrollPlot(StationState& s, PlotDisplay& d) {
    const int32_t xMax = ++s.PlotXMax;
    const int32_t xMin = ++s.PlotXMin;
    d.SetPlotRanges(xMin, xMax, s.PlotY1Min, s.PlotY1Max, s.PlotY2Min, s.PlotY2Max);
}

// --------------------------------------------------------------- the thread

MyPlotThread::MyPlotThread(StationState& state, HoldValues& holds, PlotDisplay& display, platform::UiCaller ui,
                           Options options)
    : state_(state), holds_(holds), display_(display), ui_(std::move(ui)), options_(std::move(options)) {
    if (!options_.clockMs) options_.clockMs = [] { return platform::MillisecondClock(); };
}

MyPlotThread::~MyPlotThread() = default;

int MyPlotThread::Running() { return runningThreads.load(); }

void MyPlotThread::Start() {
    if (thread_.Started()) return;
    ++runningThreads;
    thread_.Start([this] {
        Work();
        --runningThreads;
    }, [this] {
        state_.StopPlot = 1;
        state_.MeasurementWake.raise();
    });
}

void MyPlotThread::StoreReading(platform::TVector<double>& readings, int64_t index, double value) {
    std::lock_guard lock(state_.ReadingsMutex);
    storeReading(readings, index, value);
}

// Readings go on whatever the samples' age; only the plot waits, so that it
// never runs on samples the receiver no longer delivers.
MyPlotThread::SampleAge MyPlotThread::JudgeSamples() {
    const uint64_t count = state_.CaptureBlockCount.load();
    const int64_t now = options_.clockMs();
    if (count != lastBlockCount_) {
        lastBlockCount_ = count;
        lastBlockMs_ = now;
        blockSeen_ = true;
    }
    const bool recent = now - lastBlockMs_ < options_.staleAfterMs;
    return {blockSeen_ && recent, !recent};
}

bool MyPlotThread::ShowSampleStatus(const SampleAge& age, bool warmingUp) {
    PlotDisplay& d = display_;
    if (age.stale && !waitingShown_) {
        runningShown_ = false;
        waitingShown_ = true;
        return ui_.Call([&d] { d.ShowWaitingForSamples(); });
    }
    // After the warm-up, the running cycle shows "Run" itself.
    if (age.fresh && warmingUp && waitingShown_) {
        waitingShown_ = false;
        return ui_.Call([&d] { d.ShowInitializing(); });
    }
    return true;
}

void MyPlotThread::Work() {
    StationState& s = state_;
    PlotDisplay& d = display_;
    lastBlockCount_ = options_.blockCountAtStart;
    lastBlockMs_ = options_.clockMs();
    waitingShown_ = options_.waitingShown;

    if (!ui_.Call([&s, &d] { BeginMeasurement(s, d); })) return;
    // A run's holds are its own; a hold mode still on from the run before
    // takes new references as a newly chosen one does.
    holds_ = HoldValues{};
    bool startReset = s.HoldOn == 1;
    s.ChartPointCount = 0;
    int64_t pointIndex = 0;
    int64_t cycle = 0;
    // The block mean of the bytes copied last: a copy of the same bytes
    // gives the same mean, so it is computed once per block.
    uint64_t copied = NothingCopied;
    float copiedMean = 0.0f;
    // Their block time: a copy that finds the buffer held keeps it, as the
    // copy of an empty read's unchanged bytes does.
    CaptureBlockTime copiedTime;
    ticks_.SetInterval(StartTickIntervalMs, options_.clockMs());

    for (;;) {
        if (s.StopRequest == 1) return;
        TakeTicks();
        const uint64_t wake = s.MeasurementWake.value();
        // Judged before the copies: a block counted now is in them, so the
        // first point drawn after a pause is made of the new samples.
        const SampleAge age = JudgeSamples();
        const bool fresh = age.fresh;
        const int64_t cycleStartIndex = pointIndex;
        const int64_t cycleAtStart = cycle;
        float total = 0.0f;
        float blockMean = 0.0f;
        // A buffer held past the bound is a read that hangs: the cycle's
        // other copies take it only when free, so the cycle goes on at once
        // with the bytes it has and its stop, ticks and staleness are seen.
        bool bufferHeld = false;
        for (int b = 0; b < BlocksPerReading; ++b) {
            if (s.StopRequest == 1) return;
            const std::optional<uint64_t> generation =
                s.copyCaptureBufferIfWritten(copy_.data(), copied, bufferHeld ? 0 : CopyWaitMs, &copiedTime);
            bufferHeld = bufferHeld || !generation;
            // The copies only move forward: the first holds the oldest samples.
            if (b == 0) readingFromUs_ = copiedTime.endUs == 0 ? 0 : copiedTime.endUs - copiedTime.spanUs;
            if (generation && *generation != copied) {
                copiedMean = BlockMeanDb(copy_.data());
                copied = *generation;
            }
            blockMean = copiedMean;
            total += blockMean;
        }
        StoreReading(s.RT_array, pointIndex, total / static_cast<float>(BlocksPerReading));
        // The newest reading is the one just stored: a stop before it leaves
        // the export without a reading that was never taken.
        s.RtPointIndex = toInt32(pointIndex);

        if (cycle == WarmUpCycles && fresh) {
            const double x = s.ChartPointCount.load();
            if (!ui_.Call([&s, &d, x, blockMean] { PlaceStartPens(s, d, x, blockMean); })) return;
        }
        if (cycle > WarmUpCycles && fresh) {
            if (!RunningCycle(pointIndex, cycleStartIndex)) return;
        } else if (!ShowSampleStatus(age, cycle <= WarmUpCycles)) {
            return;
        }

        const bool reset = s.HoldReset.exchange(0) == 1 || std::exchange(startReset, false);
        const HoldMode mode{reset, s.MinHold == 1, s.MaxHold == 1, s.HoldOn == 1};
        // Before this run's first moving average the array holds zeros or an
        // earlier run's values: no smoothed reading yet.
        std::optional<float> smoothedNow;
        if (MovingAverageFormed(cycleStartIndex, s.MovingAverageLength))
            smoothedNow = static_cast<float>(readingAt(s.MA_array, cycleStartIndex));
        UpdateHolds(holds_, mode, blockMean, smoothedNow);

        ticks_.SetInterval(TickIntervalMs(s.PlotSpeedMax, s.PlotSpeedPosition), options_.clockMs());
        tickIntervalMs_ = ticks_.Interval();

        if (s.TimeMarkerTick == 1) {
            ui_.Queue([&d] { d.DrawPlotTimeMarker(); });
            s.TimeMarkerTick = 0;
        }

        // The warm-up ends on fresh samples only.
        if (cycle != WarmUpCycles || fresh) ++cycle;
        ++cycles_;
        if (s.StopPlot == 1) return;
        // A running cycle that has not moved to the next reading would be
        // repeated exactly by the next one unless a block, tick or stop came
        // since it began: the thread waits for one instead (a cycle that
        // waited for a held buffer has waited already).
        const bool settled = cycleAtStart > WarmUpCycles || (cycleAtStart == WarmUpCycles && cycle == WarmUpCycles);
        if (settled && pointIndex == cycleStartIndex && !bufferHeld) s.MeasurementWake.waitPast(wake, IdleWaitMs);
    }
}

void MyPlotThread::TakeTicks() {
    if (ticks_.Ticked(options_.clockMs())) state_.raiseTickFlags();
}

bool MyPlotThread::RunningCycle(int64_t& pointIndex, int64_t cycleStartIndex) {
    StationState& s = state_;
    PlotDisplay& d = display_;

    const bool pointTick = s.NewPointTick == 1;
    RealTimePoint point;
    if (pointTick)
        point = {pointIndex, readingAt(s.RT_array, pointIndex - 1), readingAt(s.RT_array, pointIndex), holds_,
                 readingFromUs_};
    const int64_t next = pointTick ? pointIndex + 1 : pointIndex;

    const double startTime = s.StartTime;
    const double currentTime = s.CurrentTime;
    const ElapsedParts elapsed = ElapsedBetween(startTime, currentTime);
    s.ElapsedTime = startTime - currentTime;
    s.ElapsedHour = static_cast<uint16_t>(elapsed.hour);
    s.ElapsedMin = static_cast<uint16_t>(elapsed.min);
    s.ElapsedSec = static_cast<uint16_t>(elapsed.sec);

    const int32_t length = s.MovingAverageLength;
    bool smoothedTick = false;
    SmoothedPoint smoothed;
    if (MovingAverageFormed(next, length)) {
        StoreReading(s.MA_array, next, MovingAverageDb(s.RT_array, next, length));
        if (s.NewAverageTick == 1) {
            smoothedTick = true;
            smoothed = {cycleStartIndex, readingAt(s.MA_array, cycleStartIndex - 1),
                        readingAt(s.MA_array, cycleStartIndex)};
        }
    }

    // Between ticks nothing on the window changes but the clock read-outs,
    // and those only once a second: the UI thread is left alone until then.
    const ShownTimes times{shownSecond(currentTime), elapsed.hour, elapsed.min, elapsed.sec};
    if (!pointTick && !smoothedTick && runningShown_ && times == shownTimes_) return true;
    const bool timesChanged = times != shownTimes_;
    // The time-marker update of a tick that is due goes with this update, in
    // the order the cycle takes them: one hand-over to the UI thread, not two.
    const bool markerTick = s.TimeMarkerTick == 1;
    const bool ran = ui_.Call([&s, &d, pointTick, point, startTime, currentTime, elapsed, timesChanged, smoothedTick,
                               smoothed, markerTick] {
        d.ShowRunning();
        if (pointTick) PlotRealTimePoint(s, d, point);
        if (timesChanged) d.ShowTimes(startTime, currentTime, elapsed);
        if (smoothedTick) PlotSmoothedPoint(s, d, smoothed);
        if (s.ChartPointCount > s.PlotXMax) ScrollPlot(s, d);
        if (markerTick) d.DrawPlotTimeMarker();
    });
    if (!ran) return false;
    waitingShown_ = false;
    // A tick that fell while the UI thread ran the update is taken by it, as
    // a timer tick served on the UI thread just before the update would be.
    TakeTicks();
    if (markerTick) s.TimeMarkerTick = 0;
    runningShown_ = true;
    shownTimes_ = times;
    if (pointTick) {
        pointIndex = next;
        s.NewPointTick = 0;
    }
    if (smoothedTick) s.NewAverageTick = 0;
    return true;
}

} // namespace station
