#include "ToneGenerator.h"

#include <array>
#include <cmath>
#include <numbers>

namespace station {

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr std::array<int32_t, 6> RangeValues{10, 30, 45, 80, 100, 200};
} // namespace

void FillToneBuffer(int16_t* buffer, int count, float frequencyHz, double& phase) {
    double f = frequencyHz;
    if (!(f >= ToneMinHz)) f = ToneMinHz; // also a pitch that is not a number
    if (f > ToneMaxHz) f = ToneMaxHz;
    const double increment = f * TwoPi / ToneSampleRate;
    for (int i = 0; i < count; ++i) {
        phase += increment;
        if (phase > TwoPi) phase -= TwoPi;
        buffer[i] = static_cast<int16_t>(std::trunc(ToneAmplitude * std::sin(phase)));
    }
}

void FillToneStartBurst(int16_t* buffer, int count) {
    double phase = 0;
    FillToneBuffer(buffer, count, ToneStartHz, phase);
}

int32_t ToneHzPerStepFor(int32_t lowHz, int32_t highHz, int32_t steps, float rangeDb) {
    if (steps <= 0 || !(rangeDb > 0)) return 0;
    const int32_t perStep = (highHz - lowHz) / steps;
    const double dbPerStep = static_cast<double>(rangeDb) / steps;
    return static_cast<int32_t>(std::trunc(perStep / dbPerStep));
}

TonePitch TonePitchForReading(double readingDb, int32_t hzPerStep, int32_t lowHz, int32_t highHz) {
    TonePitch out;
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
    if (currentHz <= 0) return static_cast<float>(highHz - lowHz) / 2.0f;
    return currentHz;
}

std::vector<std::string> ToneLowTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i) out.push_back(std::to_string(ToneLowHzAt(i)) + " Hz");
    return out;
}

std::vector<std::string> ToneHighTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < 31; ++i) out.push_back(std::to_string(ToneHighHzAt(i)) + " Hz");
    return out;
}

std::vector<std::string> ToneStepTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < 15; ++i) out.push_back(std::to_string(ToneStepsAt(i)));
    return out;
}

std::vector<std::string> ToneRangeTexts() {
    std::vector<std::string> out;
    for (int32_t v : RangeValues) out.push_back(std::to_string(v));
    return out;
}

int32_t ToneLowHzAt(int index) { return 100 * (index + 1); }
int32_t ToneHighHzAt(int index) { return 2000 + 100 * index; }
int32_t ToneStepsAt(int index) { return 10 + 5 * index; }

float ToneRangeAt(int index) {
    if (index < 0 || index >= static_cast<int>(RangeValues.size())) return 0;
    return static_cast<float>(RangeValues[static_cast<size_t>(index)]);
}

} // namespace station
