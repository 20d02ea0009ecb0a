// The tone kernel: samples against a reference computed with numpy
// (data/make_tone_reference.py), pitch measured from the samples, amplitude,
// limits, and the mapping from readings to pitch.
#include "station/measurement/ToneGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace station;

namespace {

std::map<std::string, std::vector<int>> loadReference() {
    std::map<std::string, std::vector<int>> cases;
    std::ifstream in(TONE_REFERENCE_FILE);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            std::istringstream head(line.substr(2));
            head >> current;
            cases[current];
        } else if (!line.empty()) {
            cases[current].push_back(std::stoi(line));
        }
    }
    return cases;
}

std::vector<int16_t> tone(float hz, int count) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    double phase = 0;
    FillToneBuffer(out.data(), count, hz, phase);
    return out;
}

// Pitch from the upward zero crossings, each placed by linear interpolation
// between the samples around it.
double measuredHz(const std::vector<int16_t>& s) {
    std::vector<double> crossings;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t = (0.0 - s[i - 1]) / static_cast<double>(s[i] - s[i - 1]);
            crossings.push_back(static_cast<double>(i - 1) + t);
        }
    }
    if (crossings.size() < 2) return 0;
    return (crossings.size() - 1) * static_cast<double>(ToneSampleRate) / (crossings.back() - crossings.front());
}

} // namespace

TEST(ToneKernel, SamplesMatchTheIndependentReference) {
    const auto ref = loadReference();
    ASSERT_EQ(ref.size(), 4u) << "reference file " << TONE_REFERENCE_FILE;

    std::vector<int16_t> burst(ToneBufferSamples);
    FillToneStartBurst(burst.data(), ToneBufferSamples);

    // Two buffers in a row continue one phase.
    std::vector<int16_t> two(2 * ToneBufferSamples);
    double phase = 0;
    FillToneBuffer(two.data(), ToneBufferSamples, 2450, phase);
    FillToneBuffer(two.data() + ToneBufferSamples, ToneBufferSamples, 2450, phase);

    const std::map<std::string, std::vector<int16_t>> ours{
        {"burst_1000", burst},
        {"tone_2450_two_buffers", two},
        {"above_limit_25000", tone(25000, ToneBufferSamples)},
        {"below_limit_5", tone(5, ToneBufferSamples)},
    };
    for (const auto& [name, samples] : ours) {
        const std::vector<int>& expected = ref.at(name);
        ASSERT_EQ(samples.size(), expected.size()) << name;
        int mismatches = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            // One step of slack for a sine that lands on an integer in one
            // library and a hair below it in the other.
            if (std::abs(samples[i] - expected[i]) > 1) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << name;
    }
}

TEST(ToneKernel, PitchMeasuredFromTheSamples) {
    struct Case {
        float askedHz;
        double playedHz;
    };
    for (Case c : {Case{100, 100}, Case{1000, 1000}, Case{2450, 2450}, Case{5000, 5000}, Case{16000, 16000},
                   Case{25000, 16000}, Case{16000.5f, 16000}, Case{19.9f, 20}, Case{5, 20}, Case{0, 20},
                   Case{-300, 20}}) {
        const double hz = measuredHz(tone(c.askedHz, 4 * ToneBufferSamples));
        EXPECT_NEAR(hz, c.playedHz, c.playedHz * 1e-3) << "asked " << c.askedHz;
    }
}

TEST(ToneKernel, AmplitudeIs2000CutTowardsZero) {
    // Pitches whose samples come within 0.02 of the peaks, though not so
    // close that the last bit of sin() decides (2450 Hz, 18 samples a cycle,
    // peaks at 1969; 997 Hz reaches 1999.9999999999998).
    for (float hz : {20.0f, 1000.0f, 16000.0f}) {
        const auto s = tone(hz, 4 * ToneBufferSamples);
        const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
        // Cut towards zero: the peaks never reach 2000, and both signs stop
        // at 1999 (rounding would give 2000 near the peaks).
        EXPECT_EQ(*hi, 1999) << hz;
        EXPECT_EQ(*lo, -1999) << hz;
    }
}

TEST(ToneKernel, PhaseStaysWithinOneTurnAndCarriesOver) {
    double phase = 0;
    std::vector<int16_t> buffer(ToneBufferSamples);
    for (int i = 0; i < 50; ++i) {
        FillToneBuffer(buffer.data(), ToneBufferSamples, 16000, phase);
        ASSERT_GT(phase, 0);
        ASSERT_LE(phase, 2 * M_PI);
    }
    // A new pitch starts where the old one ended: no jump at the joint.
    std::vector<int16_t> joint(2 * ToneBufferSamples);
    phase = 0;
    FillToneBuffer(joint.data(), ToneBufferSamples, 1000, phase);
    FillToneBuffer(joint.data() + ToneBufferSamples, ToneBufferSamples, 1100, phase);
    const int step = std::abs(joint[ToneBufferSamples] - joint[ToneBufferSamples - 1]);
    EXPECT_LE(step, static_cast<int>(2000 * 2 * M_PI * 1100 / 44100) + 1);
}

TEST(ToneMapping, HzPerStep) {
    struct Case {
        int low, high, steps;
        float range;
        int expected;
    };
    for (Case c : {
             Case{100, 5000, 80, 45, 108},  // 4900 div 80 = 61, 61 / 0.5625 = 108.4
             Case{100, 5000, 80, 10, 488},  // 61 / 0.125
             Case{100, 5000, 80, 30, 162},  // 61 / 0.375 = 162.7
             Case{600, 2000, 10, 200, 7},   // 140 / 20
             Case{100, 2000, 15, 100, 18},  // 126 / 6.667 = 18.9
             Case{100, 5000, 0, 45, 0},     // no steps chosen yet
             Case{0, 0, 0, 0, 0},           // before the first measurement
         })
        EXPECT_EQ(ToneHzPerStepFor(c.low, c.high, c.steps, c.range), c.expected)
            << c.low << " " << c.high << " " << c.steps << " " << c.range;
}

TEST(ToneMapping, PitchForReadingIsLimitedToTheBand) {
    struct Case {
        double reading;
        float hz;
        bool atLimit;
    };
    // Defaults: 108 Hz per dB from 100 Hz, up to 5000 Hz.
    for (Case c : {
             Case{10, 1396, false},  // (10 + 2) x 108 + 100
             Case{0, 316, false},    // (0 + 2) x 108 + 100
             Case{-2, 100, false},   // exactly the low limit: not limited
             Case{-2.5, 100, true},  // 46 Hz, held at 100
             Case{43.5, 5000, true}, // 5014 Hz, held at 5000
         }) {
        const TonePitch p = TonePitchForReading(c.reading, 108, 100, 5000);
        EXPECT_FLOAT_EQ(p.hz, c.hz) << c.reading;
        EXPECT_EQ(p.atLimit, c.atLimit) << c.reading;
    }
    // Exactly the high limit: (48 + 2) x 98 + 100 = 5000, not limited.
    TonePitch exact = TonePitchForReading(48, 98, 100, 5000);
    EXPECT_FLOAT_EQ(exact.hz, 5000);
    EXPECT_FALSE(exact.atLimit);
}

TEST(ToneMapping, StartFrequencyBeforeAnyMeasurement) {
    EXPECT_FLOAT_EQ(ToneStartFrequency(0, 100, 5000), 2450);
    EXPECT_FLOAT_EQ(ToneStartFrequency(-5, 100, 5000), 2450);
    EXPECT_FLOAT_EQ(ToneStartFrequency(0, 0, 0), 0); // played at the 20 Hz limit
    EXPECT_FLOAT_EQ(ToneStartFrequency(1234, 100, 5000), 1234);
}

TEST(ToneMapping, ListsAndTheValuesTheySelect) {
    const auto low = platform::choiceTexts(ToneLowChoices()), high = platform::choiceTexts(ToneHighChoices()),
               steps = platform::choiceTexts(ToneStepChoices()), range = platform::choiceTexts(ToneRangeChoices());
    ASSERT_EQ(low.size(), 6u);
    ASSERT_EQ(high.size(), 31u);
    ASSERT_EQ(steps.size(), 15u);
    ASSERT_EQ(range.size(), 6u);
    EXPECT_EQ(low.front(), "100 Hz");
    EXPECT_EQ(low.back(), "600 Hz");
    EXPECT_EQ(high.front(), "2000 Hz");
    EXPECT_EQ(high[1], "2100 Hz");
    EXPECT_EQ(high.back(), "5000 Hz");
    EXPECT_EQ(steps.front(), "10");
    EXPECT_EQ(steps[1], "15");
    EXPECT_EQ(steps.back(), "80");
    EXPECT_EQ(range, (std::vector<std::string>{"10", "30", "45", "80", "100", "200"}));
    EXPECT_EQ(ToneLowHzAt(5), 600);
    EXPECT_EQ(ToneHighHzAt(30), 5000);
    EXPECT_EQ(ToneStepsAt(14), 80);
    EXPECT_FLOAT_EQ(ToneRangeAt(4), 100);
    // The defaults sit where the lists say.
    EXPECT_EQ(low[ToneLowDefaultIndex], "100 Hz");
    EXPECT_EQ(high[ToneHighDefaultIndex], "5000 Hz");
    EXPECT_EQ(steps[ToneStepsDefaultIndex], "80");
    EXPECT_EQ(range[ToneRangeDefaultIndex], "45");
}
