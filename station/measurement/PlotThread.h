#pragma once
// The measurement thread: in an endless cycle it copies the capture buffer
// four times, turns each copy into a block mean in dB, stores the mean of the
// four as the real-time reading, keeps the moving average and the holds, and
// hands each point to the UI thread to draw, at the pace of the tick flags.
// The ticks come from the thread's own schedule (every 5 to 300 ms, from the
// plot speed), read whenever a block or stop wakes it: a tick changes nothing
// until a cycle takes it, so no timer needs to wake anyone for it.
//
// It computes only what can have changed: a copy of bytes already averaged
// keeps their block mean, and a cycle that found no new block, tick or stop
// is not repeated; the thread waits on StationState::MeasurementWake instead.
//
// Everything it shows goes through PlotDisplay on the UI thread, by the
// waiting call of platform::UiCaller: the thread waits until the UI thread has run
// the update, and gives up waiting once a stop is raised, so that the UI
// thread can raise the stop flags and then wait for the thread's end.
#include "platform/core/UiCaller.h"
#include "platform/core/WorkerThread.h"
#include "station/measurement/NoiseReading.h"
#include "station/measurement/PlotRules.h"
#include "station/measurement/ToneGenerator.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>

namespace station {

struct StationState;

// What a measurement shows. Every call runs on the UI thread.
class PlotDisplay {
public:
    virtual ~PlotDisplay() = default;
    // Start of the thread: the hold read-outs emptied, chart painting held back.
    virtual void BeginMeasurementDisplay() = 0;
    // End of the warm-up: the pens of layers 2, 1 and 3 placed at (x, y).
    virtual void PlaceStartPens(double x, double y) = 0;
    // Every running cycle: the view buttons enabled, the status "Run".
    virtual void ShowRunning() = 0;
    // No fresh samples from the receiver: the status "Loading" instead of
    // "Run" or "Initializing".
    virtual void ShowWaitingForSamples() = 0;
    // Samples come again before the run's first point: the status
    // "Initializing" instead of "Loading".
    virtual void ShowInitializing() = 0;
    virtual void ShowHolds(float realTimeHold, float realTimeDeviation, float smoothedHold,
                           float smoothedDeviation) = 0;
    // Layer 1 in black and layer 2 in red: a move-to and a draw-to each.
    virtual void DrawRealTimeSegment(double x0, double y0, double x1, double y1) = 0;
    virtual void DrawSmoothedSegment(double x0, double y0, double x1, double y1) = 0;
    virtual void ShowTonePitch(const TonePitch& pitch) = 0;
    virtual void ShowMeterDeviations(float realTimeDeviation, float smoothedDeviation) = 0;
    // The newest reading for a 3D scan, with when the first of its samples
    // was taken (platform::SteadyMicroseconds; 0: before any block).
    virtual void ShowCurrentNoiseReading(float db, int64_t samplesFromUs) = 0;
    virtual void ShowTimes(double startTime, double currentTime, const ElapsedParts& elapsed) = 0;
    // Both layers' X and Y ranges (the time markers follow layer 1).
    virtual void SetPlotRanges(int32_t xMin, int32_t xMax, int32_t y1Min, int32_t y1Max, int32_t y2Min,
                               int32_t y2Max) = 0;
    // The time-marker update of one tick: clock, marker, repaint.
    virtual void DrawPlotTimeMarker() = 0;
};

// One plotted point as the worker hands it over.
struct RealTimePoint {
    int64_t index = 0;     // PointIndex before the advance
    double previous = 0;   // RT_array[index - 1]
    double current = 0;    // RT_array[index]
    HoldValues holds;
    int64_t samplesFromUs = 0; // the first sample of the reading `current`
};
struct SmoothedPoint {
    int64_t cycleStartIndex = 0;
    double previous = 0;   // MA_array[c - 1]
    double current = 0;    // MA_array[c]
};

// The synchronized updaters (UI thread).
// A run's start: the read-outs emptied, the last run's zoom centre forgotten.
void BeginMeasurement(StationState& state, PlotDisplay& display);
// The end of the warm-up: the pens at the first reading, the zoom centre on it.
void PlaceStartPens(StationState& state, PlotDisplay& display, double x, double y);
void PlotRealTimePoint(StationState& state, PlotDisplay& display, const RealTimePoint& point);
void PlotSmoothedPoint(StationState& state, PlotDisplay& display, const SmoothedPoint& point);
void ScrollPlot(StationState& state, PlotDisplay& display);

class MyPlotThread {
public:
    struct Options {
        // CaptureBlockCount before this run's capture thread started: the
        // plot runs only on blocks read after it.
        uint64_t blockCountAtStart = 0;
        // Samples are stale when no block came for this long.
        int staleAfterMs = 1000;
        // The window shows "Loading" as the thread starts (no block came
        // since the run began); otherwise it shows "Initializing".
        bool waitingShown = false;
        // Monotonic milliseconds.
        std::function<int64_t()> clockMs;
    };

    // `holds` belongs to the owner and stays readable after the run; the
    // thread starts it afresh.
    MyPlotThread(StationState& state, HoldValues& holds, PlotDisplay& display, platform::UiCaller ui,
                 Options options);
    ~MyPlotThread(); // raises StopPlot when still running, then joins
    MyPlotThread(const MyPlotThread&) = delete;
    MyPlotThread& operator=(const MyPlotThread&) = delete;

    void Start();
    // Waits at most timeoutMs for the work to end; true when it has ended.
    bool WaitFor(int timeoutMs) { return thread_.WaitFor(timeoutMs); }
    bool Finished() const { return thread_.Finished(); }
    int64_t Cycles() const { return cycles_.load(); }
    // The interval of the thread's ticks, ms.
    int32_t TickInterval() const { return tickIntervalMs_.load(); }

    // Measurement threads whose work is under way in this process.
    static int Running();

private:
    void Work();
    // Fresh: a block came since this run began, the latest less than
    // staleAfterMs ago. Stale: no block for staleAfterMs, counted from the
    // thread's start while none came.
    struct SampleAge {
        bool fresh = false;
        bool stale = false;
    };
    SampleAge JudgeSamples();
    // The status that the samples' age calls for, shown when it is not on
    // the window: "Loading" once they are stale, "Initializing" when fresh
    // ones come in the warm-up. False once a stop ended the wait for the UI
    // thread.
    bool ShowSampleStatus(const SampleAge& age, bool warmingUp);
    // Raises the tick flags when a tick of the schedule fell since the last look.
    void TakeTicks();
    bool RunningCycle(int64_t& pointIndex, int64_t cycleStartIndex);
    void StoreReading(platform::TVector<double>& readings, int64_t index, double value);

    StationState& state_;
    HoldValues& holds_;
    PlotDisplay& display_;
    platform::UiCaller ui_;
    Options options_;
    std::array<uint8_t, 65536> copy_{}; // this consumer's own copy of the capture buffer
    uint64_t lastBlockCount_ = 0;
    int64_t readingFromUs_ = 0; // the first sample of the cycle's reading
    int64_t lastBlockMs_ = 0;
    bool blockSeen_ = false;
    bool runningShown_ = false; // "Run" is on the window
    bool waitingShown_ = false; // "Loading" is on the window
    // What the window's clock read-outs show: the local second and the
    // elapsed time.
    struct ShownTimes {
        int64_t second = std::numeric_limits<int64_t>::min();
        int hour = 0, min = 0, sec = 0;
        bool operator==(const ShownTimes&) const = default;
    };
    ShownTimes shownTimes_;

    TickSchedule ticks_; // the measurement thread's only
    std::atomic<int64_t> cycles_{0};
    std::atomic<int32_t> tickIntervalMs_{StartTickIntervalMs};
    platform::WorkerThread thread_; // last: joined before the rest goes
};

} // namespace station
