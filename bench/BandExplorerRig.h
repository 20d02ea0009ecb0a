#pragma once
// What the band explorer benchmarks share: a noise block like the receiver's
// and a host that does nothing, so only the frame's own work is timed.
#include "station/core/StationState.h"
#include "station/measurement/BandExplorer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace benchrig {

inline std::vector<uint8_t> noiseBlock() {
    std::vector<uint8_t> block(station::CaptureBufferBytes);
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(127.5, 12.0);
    for (auto& b : block) b = static_cast<uint8_t>(std::clamp(std::lround(noise(rng)), 0L, 255L));
    return block;
}

class NullHost : public station::BandExplorerHost {
public:
    int32_t SliderPosition() const override { return 1420; }
    std::string LoText() const override { return "0"; }
    void SetLoText(const std::string&) override {}
    void TuneSlider(int32_t) override {}
    void RestoreTuning(const station::TuningSnapshot&) override {}
    void ShowFrequencyEntryMode() override {}
    void EnableMainControls(unsigned) override {}
    void BusyDelay(int32_t) override {}
    void WaitForThreads() override {}
    void StartThreads(const station::SpectrumSettings&) override {}
};

} // namespace benchrig
