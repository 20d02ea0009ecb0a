#pragma once
// The tone of the tone generator: how a noise reading maps to a pitch, and
// the sine samples that play it. Plain functions, no audio device.
#include "platform/core/ChoiceList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace station {

constexpr int ToneSampleRate = 44100;    // samples/s, mono 16-bit
constexpr int ToneBufferSamples = 4096;  // one output buffer, about 92.9 ms
constexpr int ToneBufferCount = 4;       // buffers queued at once, about 372 ms
constexpr double ToneAmplitude = 2000;   // of 32767
constexpr float ToneMinHz = 20;          // pitches outside are played at the limit
constexpr float ToneMaxHz = 16000;
constexpr float ToneStartHz = 1000;      // the burst that opens every tone
constexpr double ToneReadingOffsetDb = 2.0;

// Fills `count` samples of a sine at `frequencyHz` (limited to 20..16000 Hz)
// with amplitude 2000, continuing `phase` (radians): the phase advances
// before each sample and is brought back by 2 pi once it passes 2 pi; each
// sample is 2000 sin(phase) cut towards zero.
void FillToneBuffer(int16_t* buffer, int count, float frequencyHz, double& phase);

// The start burst: `count` samples of 1 kHz from phase 0.
void FillToneStartBurst(int16_t* buffer, int count);

// Hz of pitch per dB of reading: ((high - low) div steps) / (range / steps),
// cut towards zero. 0 when steps or range is not above 0.
int32_t ToneHzPerStepFor(int32_t lowHz, int32_t highHz, int32_t steps, float rangeDb);

// The pitch for a reading: (reading + 2 dB) x Hz-per-step + low, as a 32-bit
// float, limited to low..high. `atLimit` tells that the limit was applied
// (a pitch exactly at a limit is not limited).
struct TonePitch {
    float hz = 0;
    bool atLimit = false;
};
TonePitch TonePitchForReading(double readingDb, int32_t hzPerStep, int32_t lowHz, int32_t highHz);

// "Start tone" before any measurement has set a pitch: half the span of the
// tone band; a pitch already above 0 is kept.
float ToneStartFrequency(float currentHz, int32_t lowHz, int32_t highHz);

// The four lists of the mapping, each entry's text and the value it selects.
struct ToneMapping {
    int32_t lowHz = 100;
    int32_t highHz = 5000;
    int32_t steps = 80;
    float rangeDb = 45;
};
const platform::ChoiceList<int32_t>& ToneLowChoices();   // "100 Hz" .. "600 Hz"
const platform::ChoiceList<int32_t>& ToneHighChoices();  // "2000 Hz" .. "5000 Hz"
const platform::ChoiceList<int32_t>& ToneStepChoices();  // "10" .. "80"
const platform::ChoiceList<int32_t>& ToneRangeChoices(); // "10", "30", "45", "80", "100", "200"
int32_t ToneLowHzAt(int index);
int32_t ToneHighHzAt(int index);
int32_t ToneStepsAt(int index);
float ToneRangeAt(int index);
// Positions of the defaults in the lists.
constexpr int ToneLowDefaultIndex = 0, ToneHighDefaultIndex = 30, ToneStepsDefaultIndex = 14,
              ToneRangeDefaultIndex = 2;

} // namespace station
