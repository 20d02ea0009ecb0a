/*
 * Holds the arithmetic of a noise measurement. A block's mean power in dB comes from 8-bit I/Q
 * pairs through a precomputed table of pair terms. Reading arrays count from 1 and grow when
 * stored into, and a moving average draws on earlier readings. A per-cycle hold update and a tick
 * schedule that the measurement thread polls complete it. The lazily built pair table is the only
 * shared state; HoldValues and TickSchedule are owned by the caller and carry state from one call
 * to the next.
 */
#include "NoiseReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace station {

float PairTermDb(uint8_t i, uint8_t q) {
    // The offset is taken and squared in double, then narrowed. For example, i = 0 gives 16256.25.
    const float a = static_cast<float>((i - 127.5) * (i - 127.5));
    const float b = static_cast<float>((q - 127.5) * (q - 127.5));
    const float p = std::fabs(a + b);
    // For (127, 128): p = 0.5, and the term is about -3.0016.
    const float l = static_cast<float>(std::log10(static_cast<double>(p) + 0.001));
    return 10.0f * l;
}

namespace {

// The 65,536 pair terms, indexed by I * 256 + Q; built once, on first use.
const float* pairTable() {
    // The table is built on first use (function-local statics are initialised once, even across
    // threads) and kept on the heap, since 65,536 floats take 256 KiB.
    static const std::unique_ptr<std::array<float, 65536>> table = [] {
        auto t = std::make_unique<std::array<float, 65536>>();
        for (int i = 0; i < 256; ++i)
            for (int q = 0; q < 256; ++q)
                (*t)[static_cast<size_t>(i * 256 + q)] = PairTermDb(static_cast<uint8_t>(i), static_cast<uint8_t>(q));
        return t;
    }();
    return table->data();
}

} // namespace

float BlockMeanDb(const uint8_t* block) {
    const float* terms = pairTable();
    // One float32 running sum, pair after pair: the order and the width are
    // part of the result.
    float sum = 0.0f;
    for (int k = 0; k < BlockPairs; ++k) {
        // The even byte (I) goes into the high byte, matching the table's i * 256 + q layout.
        const unsigned index = (static_cast<unsigned>(block[2 * k]) << 8) | block[2 * k + 1];
        sum += terms[index];
    }
    // The sum covers 32,768 pairs but is divided by 32,766, so the result is 32768/32766 times the
    // plain average.
    return sum / static_cast<float>(BlockMeanDivisor);
}

double readingAt(const platform::TVector<double>& readings, int64_t index) {
    // Index 0, negative indexes and indexes past the end all read as 0.
    if (index < 1 || static_cast<uint64_t>(index) > readings.NrOfElem()) return 0.0;
    return readings[static_cast<size_t>(index)];
}

bool readingNeedsGrowth(const platform::TVector<double>& readings, int64_t index) {
    return index >= 1 && static_cast<uint64_t>(index) > readings.NrOfElem();
}

void storeReading(platform::TVector<double>& readings, int64_t index, double value) {
    if (index < 1) return;
    if (readingNeedsGrowth(readings, index))
        readings.Resize(std::max<size_t>(static_cast<size_t>(index), 2 * readings.NrOfElem()));
    readings[static_cast<size_t>(index)] = value;
}

double MovingAverageDb(const platform::TVector<double>& readings, int64_t pointIndex, int32_t length) {
    // With L = 10 at point 50, readings 40..47 are averaged over 8. Indexes below 1 add 0 but
    // still count, and any L of 2 or less gives 0.
    const int32_t count = length - 2;
    if (count <= 0) return 0.0;
    double sum = 0.0;
    for (int64_t k = pointIndex - length; k <= pointIndex - 3; ++k) sum += readingAt(readings, k);
    return sum / count;
}

void UpdateHolds(HoldValues& h, const HoldMode& mode, float blockMean, std::optional<float> smoothedDb) {
    // The shown holds are left alone here; only a later, larger extreme replaces them.
    if (mode.reset) {
        h.RealTimeReference = blockMean;
        h.RealTimeChange = h.RealTimeDeviation = h.RealTimeExtreme = 0;
        h.SmoothedChange = h.SmoothedDeviation = h.SmoothedExtreme = 0;
        h.SmoothedReferencePending = true;
    }
    // The first S after a reset becomes the smoothed reference. That cycle then gives a smoothed
    // change of 0.
    if (h.SmoothedReferencePending && smoothedDb) {
        h.SmoothedReference = *smoothedDb;
        h.SmoothedReferencePending = false;
    }
    // The smoothed side follows only a smoothed reading of its own reference.
    const bool smoothedOn = smoothedDb && !h.SmoothedReferencePending;
    const float smoothed = smoothedDb.value_or(0.0f);
    // Only falls count. With reference 20 and block 18.5 the change is 1.5, and the hold becomes
    // -1.5 if that beats the extreme.
    if (mode.minHold && mode.on) {
        h.RealTimeChange = std::fabs(blockMean - h.RealTimeReference);
        if (blockMean < h.RealTimeReference) {
            if (h.RealTimeChange > h.RealTimeExtreme) {
                h.RealTimeExtreme = h.RealTimeChange;
                h.RealTimeHold = -h.RealTimeExtreme;
            }
            if (smoothedOn) {
                h.SmoothedChange = std::fabs(smoothed - h.SmoothedReference);
                if (h.SmoothedChange > h.SmoothedExtreme) {
                    h.SmoothedExtreme = h.SmoothedChange;
                    h.SmoothedHold = -h.SmoothedExtreme;
                }
            }
        }
    }
    // Extremes start at 0, so falls never pass the test; only rises raise the hold.
    if (mode.maxHold && mode.on) {
        h.RealTimeChange = blockMean - h.RealTimeReference;
        if (h.RealTimeChange > h.RealTimeExtreme) {
            h.RealTimeExtreme = h.RealTimeChange;
            h.RealTimeHold = h.RealTimeExtreme;
        }
        if (smoothedOn) {
            h.SmoothedChange = smoothed - h.SmoothedReference;
            if (h.SmoothedChange > h.SmoothedExtreme) {
                h.SmoothedExtreme = h.SmoothedChange;
                h.SmoothedHold = h.SmoothedExtreme;
            }
        }
    }
    // Deviations are signed and follow every cycle while on, in either hold direction.
    if (mode.on) {
        h.RealTimeDeviation = blockMean - h.RealTimeReference;
        if (smoothedOn) h.SmoothedDeviation = smoothed - h.SmoothedReference;
    }
}

int32_t TickIntervalMs(int32_t plotSpeedMax, int32_t speedPosition) {
    // For example, (150, 40) and (300, 40) both give 265 ms.
    return plotSpeedMax + 5 - speedPosition + (plotSpeedMax == 150 ? 150 : 0);
}

void TickSchedule::SetInterval(int32_t ms, int64_t nowMs) {
    // A negative interval is treated as 0, which stops the ticks.
    if (ms < 0) ms = 0;
    if (ms == interval_) return;
    // The old schedule is checked first, so a tick due before the change is kept as pending.
    pending_ = Ticked(nowMs);
    interval_ = ms;
    next_ = nowMs + ms;
}

bool TickSchedule::Ticked(int64_t nowMs) {
    const bool pending = pending_;
    pending_ = false;
    if (interval_ <= 0 || nowMs < next_) return pending;
    // Missed ticks fold into one. With next 1000, interval 100 and now 1250, next moves to 1300
    // and a single true is returned.
    next_ += (static_cast<int64_t>(nowMs - next_) / interval_ + 1) * interval_;
    return true;
}

// The cast truncates toward zero: -3.0 gives -2 and 4.5 gives 5.
int32_t ZoomCentreFor(double smoothedDb) { return static_cast<int32_t>(smoothedDb + ZoomOffsetDb); }

} // namespace station
