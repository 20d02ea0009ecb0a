/*
 * Generates the tone's sine samples and maps a noise reading to a pitch through a Hz-per-dB factor
 * built from four user choices. The choice lists are built once on first use and cached in
 * function-local statics. The *At accessors turn a list position into its value and yield 0 when
 * choiceValue has none.
 */
#include "ToneGenerator.h"

#include <array>
#include <cmath>
#include <numbers>

namespace station {

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;
} // namespace

void FillToneBuffer(int16_t* buffer, int count, float frequencyHz, double& phase) {
    double f = frequencyHz;
    // Every comparison with NaN is false, so a NaN pitch also falls to the minimum.
    if (!(f >= ToneMinHz)) f = ToneMinHz; // also a pitch that is not a number
    if (f > ToneMaxHz) f = ToneMaxHz;
    // For example, 1000 Hz advances the phase by about 0.1425 rad per sample.
    const double increment = f * TwoPi / ToneSampleRate;
    for (int i = 0; i < count; ++i) {
        phase += increment;
        // A single subtraction is enough as long as phase enters no higher than 2π, since the
        // increment is at most about 2.28 rad (at 16000 Hz).
        if (phase > TwoPi) phase -= TwoPi;
        // |value| is at most 2000, so it always fits in int16_t.
        buffer[i] = static_cast<int16_t>(std::trunc(ToneAmplitude * std::sin(phase)));
    }
}

void FillToneStartBurst(int16_t* buffer, int count) {
    double phase = 0;
    FillToneBuffer(buffer, count, ToneStartHz, phase);
}

int32_t ToneHzPerStepFor(int32_t lowHz, int32_t highHz, int32_t steps, float rangeDb) {
    // This guards the division below against zero steps and a zero, negative or NaN range.
    if (steps <= 0 || !(rangeDb > 0)) return 0;
    // Integer division happens first. With the defaults (100, 5000, 80, 45): 4900 / 80 = 61, 45 /
    // 80 = 0.5625, and 61 / 0.5625 = 108.4, cut to 108.
    const int32_t perStep = (highHz - lowHz) / steps;
    const double dbPerStep = static_cast<double>(rangeDb) / steps;
    return static_cast<int32_t>(std::trunc(perStep / dbPerStep));
}

TonePitch TonePitchForReading(double readingDb, int32_t hzPerStep, int32_t lowHz, int32_t highHz) {
    TonePitch out;
    // For example, a reading of 0 dB with 108 Hz per step and low 100 gives 2 × 108 + 100 = 316
    // Hz. A reading of −40 dB gives −4004, which is raised to 100 with atLimit set.
    out.hz = static_cast<float>((readingDb + ToneReadingOffsetDb) * hzPerStep + lowHz);
    if (out.hz < static_cast<float>(lowHz)) {
        out.hz = static_cast<float>(lowHz);
        out.atLimit = true;
    }
    if (out.hz > static_cast<float>(highHz)) {
        out.hz = static_cast<float>(highHz);
        out.atLimit = true;
    }
    return out;
}

float ToneStartFrequency(float currentHz, int32_t lowHz, int32_t highHz) {
    // This is half the span, not its midpoint: the defaults give (5000 − 100) / 2 = 2450 Hz.
    if (currentHz <= 0) return static_cast<float>(highHz - lowHz) / 2.0f;
    return currentHz;
}

namespace {
platform::ChoiceList<int32_t> makeChoices(int count, int32_t first, int32_t step, const char* unit) {
    platform::ChoiceList<int32_t> list;
    for (int i = 0; i < count; ++i) {
        // Entry i is first + step·i. The high list, for example, runs from 2000 to 2000 + 100·30 =
        // 5000.
        const int32_t v = first + step * i;
        list.push_back({std::to_string(v) + unit, v});
    }
    return list;
}
} // namespace

const platform::ChoiceList<int32_t>& ToneLowChoices() {
    static const auto list = makeChoices(6, 100, 100, " Hz");
    return list;
}

const platform::ChoiceList<int32_t>& ToneHighChoices() {
    static const auto list = makeChoices(31, 2000, 100, " Hz");
    return list;
}

const platform::ChoiceList<int32_t>& ToneStepChoices() {
    static const auto list = makeChoices(15, 10, 5, "");
    return list;
}

const platform::ChoiceList<int32_t>& ToneRangeChoices() {
    static const platform::ChoiceList<int32_t> list{{"10", 10}, {"30", 30},   {"45", 45},
                                                    {"80", 80}, {"100", 100}, {"200", 200}};
    return list;
}

int32_t ToneLowHzAt(int index) { return platform::choiceValue(ToneLowChoices(), index).value_or(0); }
int32_t ToneHighHzAt(int index) { return platform::choiceValue(ToneHighChoices(), index).value_or(0); }
// 0 steps makes ToneHzPerStepFor return 0.
int32_t ToneStepsAt(int index) { return platform::choiceValue(ToneStepChoices(), index).value_or(0); }

float ToneRangeAt(int index) { return static_cast<float>(platform::choiceValue(ToneRangeChoices(), index).value_or(0)); }

} // namespace station
