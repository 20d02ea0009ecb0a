#pragma once
// The arithmetic of a noise measurement as plain kernels: the block mean in
// dB of one capture block, the moving average over the real-time readings,
// the max-hold and min-hold rules, the reading arrays that grow as a
// measurement goes on, and the tick interval from the plot speed. No threads,
// no widgets.
#include "platform/core/Vector.h"

#include <cstdint>
#include <optional>

namespace station {

constexpr int BlockPairs = 32768;            // I/Q pairs in one capture block
constexpr int BlockMeanDivisor = 32766;      // pairs less two: the stored readings use it
constexpr int BlocksPerReading = 4;
constexpr int WarmUpCycles = 30;
constexpr double ZoomOffsetDb = 0.6;

// Mean power in dB of one 65,536-byte block (I at even offsets, Q after it):
// the sum over the pairs of float32(10 * float32(log10((I-127.5)^2 +
// (Q-127.5)^2 + 0.001))), summed pair after pair in a float32 and divided by
// 32,766 in float32. All-(0,0) gives 45.127 dB, all-(127,128) -3.001 dB.
// A table of the 65,536 possible pair terms replaces the logarithms.
float BlockMeanDb(const uint8_t* block);

// The term of one pair, as BlockMeanDb adds it.
float PairTermDb(uint8_t i, uint8_t q);

// Reading arrays (numbered from 1). Element 0 and negative numbers store
// nothing and read as 0; storing past the end grows the array (at least
// doubling it), so a long run keeps every reading.
double readingAt(const platform::TVector<double>& readings, int64_t index);
void storeReading(platform::TVector<double>& readings, int64_t index, double value);
// True when storing at `index` would grow the array.
bool readingNeedsGrowth(const platform::TVector<double>& readings, int64_t index);

// Moving average at `pointIndex` over length L: the mean in double
// precision of the L - 2 readings pointIndex - L .. pointIndex - 3.
double MovingAverageDb(const platform::TVector<double>& readings, int64_t pointIndex, int32_t length);

// True once a moving average is formed: pointIndex > L + 30.
inline bool MovingAverageFormed(int64_t pointIndex, int32_t length) { return pointIndex > length + WarmUpCycles; }

// True when the smoothed segment ending at cycle-start index c can be drawn:
// c - 1 >= L + 32.
inline bool SmoothedSegmentDrawable(int64_t cycleStartIndex, int32_t length) {
    return cycleStartIndex - 1 >= length + 32;
}

// Hold values of a measurement, all float32. Each run starts them afresh;
// within a run a reset keeps the shown holds until a new extreme.
struct HoldValues {
    float RealTimeReference = 0, RealTimeChange = 0, RealTimeExtreme = 0, RealTimeHold = 0,
          RealTimeDeviation = 0;
    float SmoothedReference = 0, SmoothedChange = 0, SmoothedExtreme = 0, SmoothedHold = 0,
          SmoothedDeviation = 0;
    // A reset came before this run's first moving average: the smoothed
    // reference is the first one formed.
    bool SmoothedReferencePending = false;

    bool operator==(const HoldValues&) const = default;
};

struct HoldMode {
    bool reset = false; // take new references first
    bool minHold = false;
    bool maxHold = false;
    bool on = false;
};

// One cycle's hold update from the last block mean and the smoothed value S,
// none before the run's first moving average. A reset takes both as
// references and clears changes, deviations and extremes (the shown holds stay
// until a new extreme); without S the smoothed reference waits for the first
// one, and the smoothed side stands still until then. Min hold follows only
// falls below the reference and shows them negative; max hold follows rises;
// comparisons are strict.
void UpdateHolds(HoldValues& holds, const HoldMode& mode, float blockMeanDb, std::optional<float> smoothedDb);

// Tick interval in ms from the plot speed: maxSpeed + 5 - position, plus 150
// when maxSpeed is 150 (time stamps on): 305 - position either way.
int32_t TickIntervalMs(int32_t plotSpeedMax, int32_t speedPosition);
// The interval a measurement's ticks start with, before the plot speed is read.
constexpr int32_t StartTickIntervalMs = 5;

// The tick timer of a measurement, kept by the thread that takes its ticks:
// ticks fall every interval ms from the moment the interval was set, as a
// precise timer that is never late fires them. The thread asks whether one
// fell since it last asked, instead of being woken at every tick.
class TickSchedule {
public:
    // Starts (or restarts) the ticks at nowMs; the same interval again keeps
    // its phase, 0 stops them. A tick due before the change still counts.
    void SetInterval(int32_t ms, int64_t nowMs);
    int32_t Interval() const { return interval_; }
    // Whether a tick fell due after the last call and no later than nowMs.
    bool Ticked(int64_t nowMs);

private:
    int32_t interval_ = 0;
    int64_t next_ = 0;      // the next tick, ms
    bool pending_ = false;  // a tick before the last interval change, not yet taken
};

// Zoom centre: the smoothed value plus 0.6 dB, cut toward zero.
int32_t ZoomCentreFor(double smoothedDb);

} // namespace station
