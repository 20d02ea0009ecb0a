/*
 * Stands in for the main window behind station::BandExplorerHost, so the band explorer can be
 * driven without a GUI. Tuning and restoring write through to the shared StationState's centre
 * frequency. The slider, LO text, enabled mask and the receiver's answer are public fields that a
 * test sets before a run and reads after it. BusyDelay and WaitForThreads copy the stop flags at
 * the moment they are called, so a test can check that the explorer raised them before pausing or
 * waiting.
 */
#pragma once
// The main window's receiver controls as the band explorer sees them: a
// frequency slider that re-tunes (20..1700 MHz), the LO converter text and the
// entry mode, with every call recorded in order.
#include "station/core/StationState.h"
#include "station/measurement/BandExplorer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace spectrumtest {

class FakeBandExplorerHost : public station::BandExplorerHost {
public:
    explicit FakeBandExplorerHost(station::StationState& state) : state_(state) {}

    int32_t SliderPosition() const override { return slider; }
    std::string LoText() const override { return lo; }
    void SetLoText(const std::string& text) override {
        lo = text;
        calls.push_back("lo " + text);
    }
    void TuneSlider(int32_t mhz) override {
        // The slider is clamped, but the call log keeps the requested value: TuneSlider(10) leaves
        // slider at 20 and CenterFrequency at 20000000, yet records "tune 10".
        slider = std::clamp(mhz, 20, 1700);
        state_.CenterFrequency = slider * 1000000;
        calls.push_back("tune " + std::to_string(mhz));
    }
    void RestoreTuning(const station::TuningSnapshot& t) override {
        state_.FrequencySliderMode = t.FrequencySliderMode;
        lo = t.LoText;
        slider = t.SliderPosition;
        state_.CenterFrequency = t.CenterFrequency;
        calls.push_back("restore");
    }
    void ShowFrequencyEntryMode() override { calls.push_back("entry mode"); }
    void EnableMainControls(unsigned controls) override {
        // Bits only accumulate; no call clears them.
        enabled |= controls;
        calls.push_back("enable " + std::to_string(controls));
    }
    void BusyDelay(int32_t ms) override {
        stopFftDuringDelay = state_.StopFft.load();
        calls.push_back("delay " + std::to_string(ms));
    }
    bool WaitForThreads() override {
        stopFftDuringWait = state_.StopFft.load();
        stopCaptureDuringWait = state_.StopCapture.load();
        calls.push_back("wait");
        return receiverFree;
    }
    void StartThreads(const station::SpectrumSettings& s) override {
        started.push_back(s);
        calls.push_back("start");
    }

    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    int32_t slider = 20;
    std::string lo = "0";
    bool receiverFree = true; // what WaitForThreads answers
    unsigned enabled = 0;
    // In these three fields, -1 means the matching call never happened.
    int stopFftDuringDelay = -1;
    int stopFftDuringWait = -1, stopCaptureDuringWait = -1;
    std::vector<std::string> calls;
    std::vector<station::SpectrumSettings> started;

private:
    station::StationState& state_;
};

} // namespace spectrumtest
