// The measurement's arithmetic: block mean, moving average, holds, reading
// arrays, tick interval. Expected block means come from
// data/make_noise_reading_fixtures.py (numpy).
#include "station/measurement/NoiseReading.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace station;

namespace {

struct Expected {
    uint32_t bits = 0;   // float32 rule
    double exact = 0;    // same mean without float32 rounding
};

std::map<std::string, Expected> fixtures() {
    std::map<std::string, Expected> out;
    std::ifstream in(NOISE_DATA_DIR "/noise_reading_fixtures.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, hex;
        Expected e;
        fields >> name >> hex >> e.exact;
        e.bits = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
        out[name] = e;
    }
    return out;
}

std::vector<uint8_t> constantBlock(uint8_t i, uint8_t q) {
    std::vector<uint8_t> b(2 * BlockPairs);
    for (int k = 0; k < BlockPairs; ++k) {
        b[2 * k] = i;
        b[2 * k + 1] = q;
    }
    return b;
}

std::vector<uint8_t> sweepBlock(int half) {
    std::vector<uint8_t> b(2 * BlockPairs);
    for (int k = 0; k < BlockPairs; ++k) {
        const int pair = half * BlockPairs + k;
        b[2 * k] = static_cast<uint8_t>(pair / 256);
        b[2 * k + 1] = static_cast<uint8_t>(pair % 256);
    }
    return b;
}

std::vector<uint8_t> gaussianBlock() {
    std::ifstream in(NOISE_DATA_DIR "/noise_block.bin", std::ios::binary);
    std::vector<uint8_t> b(2 * BlockPairs);
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
    EXPECT_EQ(in.gcount(), 2 * BlockPairs);
    return b;
}

} // namespace

TEST(BlockMean, BitIdenticalToTheFloat32RuleAndCloseToTheExactMean) {
    const auto expected = fixtures();
    const std::map<std::string, std::vector<uint8_t>> blocks = {
        {"zero", constantBlock(0, 0)},     {"centre", constantBlock(127, 128)}, {"full", constantBlock(255, 255)},
        {"gaussian", gaussianBlock()},     {"sweep0", sweepBlock(0)},           {"sweep1", sweepBlock(1)},
    };
    ASSERT_EQ(expected.size(), blocks.size());
    for (const auto& [name, block] : blocks) {
        const float mean = BlockMeanDb(block.data());
        EXPECT_EQ(std::bit_cast<uint32_t>(mean), expected.at(name).bits) << name << " " << mean;
        EXPECT_NEAR(mean, expected.at(name).exact, 0.05) << name;
    }
}

TEST(BlockMean, EdgeBlocksGiveTheKnownValues) {
    // The float32 sum is part of the result: 45.127, not the exact 45.123.
    EXPECT_NEAR(BlockMeanDb(constantBlock(0, 0).data()), 45.127, 0.0005);
    EXPECT_NEAR(BlockMeanDb(constantBlock(255, 255).data()), 45.127, 0.0005);
    EXPECT_NEAR(BlockMeanDb(constantBlock(127, 128).data()), -3.001, 0.0005);
}

TEST(MovingAverage, MeanOfLMinusTwoReadingsEndingThreeBeforeThePoint) {
    platform::TVector<double> rt(40);
    for (int k = 1; k <= 40; ++k) rt[k] = k;
    // L = 11 at point 20: readings 9..17, the last three (18, 19, 20) left out.
    EXPECT_DOUBLE_EQ(MovingAverageDb(rt, 20, 11), 13.0);
    // Readings before element 1 count as 0: point 10 averages 0 (element -1,
    // 0) and 1..7 over 9.
    EXPECT_DOUBLE_EQ(MovingAverageDb(rt, 10, 11), 28.0 / 9.0);
    EXPECT_FALSE(MovingAverageFormed(81, 51));
    EXPECT_TRUE(MovingAverageFormed(82, 51));
    EXPECT_FALSE(SmoothedSegmentDrawable(83, 51));
    EXPECT_TRUE(SmoothedSegmentDrawable(84, 51));
}

TEST(ReadingArrays, ElementZeroStoresNothingAndTheArrayGrows) {
    platform::TVector<double> r(4);
    storeReading(r, 0, 9.0);
    storeReading(r, -3, 9.0);
    EXPECT_EQ(r.NrOfElem(), 4u);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(r[k], 0.0);
    EXPECT_EQ(readingAt(r, 0), 0.0);
    EXPECT_EQ(readingAt(r, 5), 0.0);
    storeReading(r, 2, 1.5);
    EXPECT_FALSE(readingNeedsGrowth(r, 4));
    EXPECT_TRUE(readingNeedsGrowth(r, 5));
    storeReading(r, 5, 2.5);
    EXPECT_EQ(r.NrOfElem(), 8u); // doubled
    EXPECT_EQ(r[2], 1.5);
    EXPECT_EQ(r[5], 2.5);
    storeReading(r, 100, 3.5);
    EXPECT_EQ(r.NrOfElem(), 100u);
    EXPECT_EQ(readingAt(r, 100), 3.5);
    EXPECT_EQ(readingAt(r, 5), 2.5);
}

TEST(Holds, RulesOfMaxAndMinHold) {
    HoldValues h;
    h.RealTimeHold = 7; // kept through a reset
    h.SmoothedHold = 8;
    // Reset: both references taken, changes and extremes cleared.
    UpdateHolds(h, {true, false, true, true}, 10.0f, 20.0f);
    EXPECT_EQ(h.RealTimeReference, 10.0f);
    EXPECT_EQ(h.SmoothedReference, 20.0f);
    EXPECT_EQ(h.RealTimeExtreme, 0.0f);
    EXPECT_EQ(h.RealTimeHold, 7.0f);
    EXPECT_EQ(h.SmoothedHold, 8.0f);
    EXPECT_EQ(h.RealTimeDeviation, 0.0f);

    const HoldMode maxHold{false, false, true, true};
    UpdateHolds(h, maxHold, 12.0f, 21.0f); // rise of 2 and 1
    EXPECT_EQ(h.RealTimeHold, 2.0f);
    EXPECT_EQ(h.SmoothedHold, 1.0f);
    EXPECT_EQ(h.RealTimeDeviation, 2.0f);
    UpdateHolds(h, maxHold, 9.0f, 19.0f); // falls: holds stay, deviations follow
    EXPECT_EQ(h.RealTimeHold, 2.0f);
    EXPECT_EQ(h.SmoothedHold, 1.0f);
    EXPECT_EQ(h.RealTimeDeviation, -1.0f);
    EXPECT_EQ(h.SmoothedDeviation, -1.0f);
    h.RealTimeHold = 99;                   // an equal change is no new extreme
    UpdateHolds(h, maxHold, 12.0f, 21.0f);
    EXPECT_EQ(h.RealTimeHold, 99.0f);

    // Min hold: only falls below the reference count, shown negative; the
    // smoothed hold moves only in a cycle whose block mean is below its
    // reference.
    UpdateHolds(h, {true, true, false, true}, 10.0f, 20.0f);
    const HoldMode minHold{false, true, false, true};
    UpdateHolds(h, minHold, 13.0f, 15.0f); // block above the reference
    EXPECT_EQ(h.RealTimeChange, 3.0f);
    EXPECT_EQ(h.RealTimeExtreme, 0.0f);
    EXPECT_EQ(h.SmoothedExtreme, 0.0f);
    UpdateHolds(h, minHold, 7.0f, 16.0f);
    EXPECT_EQ(h.RealTimeHold, -3.0f);
    EXPECT_EQ(h.SmoothedHold, -4.0f);
    EXPECT_EQ(h.RealTimeDeviation, -3.0f);
    EXPECT_EQ(h.SmoothedDeviation, -4.0f);
    UpdateHolds(h, minHold, 8.0f, 22.0f); // smaller fall, smoothed rise
    EXPECT_EQ(h.RealTimeHold, -3.0f);
    EXPECT_EQ(h.SmoothedHold, -4.0f);

    // Holds off: nothing follows.
    const HoldValues before = h;
    UpdateHolds(h, {false, true, true, false}, 0.0f, 0.0f);
    EXPECT_TRUE(before == h);
}

// A reset before the run's first moving average: the smoothed side waits for
// it, takes it as its reference and follows from there; the real-time side
// runs as always.
TEST(Holds, AResetBeforeTheFirstMovingAverageTakesTheFirstOneAsItsReference) {
    struct Case {
        const char* name;
        HoldMode mode;
        float hold; // the smoothed hold after the rise or fall
    };
    const Case cases[] = {{"max", {false, false, true, true}, 0.5f}, {"min", {false, true, false, true}, -0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float step = c.hold > 0 ? 0.5f : -0.5f;
        HoldValues h;
        HoldMode reset = c.mode;
        reset.reset = true;
        UpdateHolds(h, reset, 18.6f, std::nullopt);
        UpdateHolds(h, c.mode, 18.6f + step, std::nullopt);
        EXPECT_EQ(h.SmoothedDeviation, 0.0f);
        EXPECT_EQ(h.SmoothedHold, 0.0f);
        EXPECT_EQ(h.RealTimeDeviation, step); // not held up
        UpdateHolds(h, c.mode, 18.6f, 18.6f); // the first moving average
        EXPECT_EQ(h.SmoothedReference, 18.6f);
        EXPECT_EQ(h.SmoothedDeviation, 0.0f);
        EXPECT_EQ(h.SmoothedHold, 0.0f);
        UpdateHolds(h, c.mode, 18.6f + step, 18.6f + step);
        EXPECT_EQ(h.SmoothedDeviation, step);
        EXPECT_EQ(h.SmoothedHold, c.hold);
        UpdateHolds(h, reset, 18.0f, 19.0f); // a later reset takes S at once
        EXPECT_EQ(h.SmoothedReference, 19.0f);
    }
}

TEST(TickInterval, ThreeHundredFiveLessThePosition) {
    EXPECT_EQ(TickIntervalMs(300, 300), 5);
    EXPECT_EQ(TickIntervalMs(300, 5), 300);
    EXPECT_EQ(TickIntervalMs(150, 150), 155);
    EXPECT_EQ(TickIntervalMs(150, 5), 300);
}

// The ticks of a precise timer started at the time SetInterval was called:
// each call says whether one fell since the call before.
TEST(TickSchedule, TicksFallOnTheIntervalGridAndAreTakenOnce) {
    TickSchedule t;
    EXPECT_FALSE(t.Ticked(1000)); // not started
    t.SetInterval(5, 100);        // ticks at 105, 110, 115, ...
    struct Look {
        int64_t nowMs;
        bool ticked;
    };
    const Look looks[] = {
        {104, false}, {105, true}, {105, false}, {109, false},
        {123, true},  // 110, 115 and 120 are one look's tick
        {124, false}, {125, true}, {129, false}, {130, true},
    };
    for (const Look& l : looks) EXPECT_EQ(t.Ticked(l.nowMs), l.ticked) << l.nowMs;

    t.SetInterval(5, 132); // the same interval keeps its phase: next at 135
    EXPECT_FALSE(t.Ticked(134));
    EXPECT_TRUE(t.Ticked(135));

    t.SetInterval(300, 141); // 140 fell before the change and still counts; then 441, 741
    EXPECT_TRUE(t.Ticked(141));
    EXPECT_FALSE(t.Ticked(440));
    EXPECT_TRUE(t.Ticked(441));
    EXPECT_EQ(t.Interval(), 300);

    t.SetInterval(0, 500); // stopped
    EXPECT_FALSE(t.Ticked(100000));
    t.SetInterval(5, 100000);
    EXPECT_FALSE(t.Ticked(100004));
    EXPECT_TRUE(t.Ticked(100005));
}

TEST(ZoomCentre, SmoothedValuePlusSixTenthsCutTowardZero) {
    EXPECT_EQ(ZoomCentreFor(12.3), 12);
    EXPECT_EQ(ZoomCentreFor(12.5), 13);
    EXPECT_EQ(ZoomCentreFor(-0.5), 0);
    EXPECT_EQ(ZoomCentreFor(-1.7), -1);
}
