#pragma once
// What the band explorer benchmarks share: a noise block like the receiver's,
// a host that does nothing, so only the frame's own work is timed, the
// explorer with its pipeline, and the timing against FFTW's execute.
#include "platform/core/Fftw.h"
#include "station/core/StationState.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/SpectrumThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace benchrig {

constexpr int Points = 65536;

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
    bool WaitForThreads() override { return true; }
    void StartThreads(const station::SpectrumSettings&) override {}
};

// A running band explorer at 2.4 MS/s, fed one block per frame.
struct ExplorerRig {
    ExplorerRig() : pipeline(station::SpectrumSettings{Points, 50, 0.01, 2400000}), explorer(state, host) {
        state.SampleRate = 2400000;
        state.CenterFrequency = 1420000000;
        explorer.ChooseFftLength(8);
        explorer.Start();
    }
    station::BandExplorerView frame(const uint8_t* block) {
        pipeline.Transform(block);
        pipeline.MakeFrame(spectrum);
        return explorer.ProcessFrame(spectrum);
    }
    station::StationState state;
    NullHost host;
    station::SpectrumPipeline pipeline;
    station::BandExplorer explorer;
    station::SpectrumFrame spectrum;
};

inline void fftwExecute(benchmark::State& st) {
    platform::ComplexFft fft(Points);
    station::packBlock(noiseBlock().data(), Points, fft.input());
    for (auto _ : st) {
        fft.execute();
        benchmark::DoNotOptimize(fft.output());
    }
}

// `work` against FFTW's execute of the same length, both in one loop, so
// that the ratio comes from the same conditions.
template <typename Work>
void againstFft(benchmark::State& st, Work&& work) {
    using Clock = std::chrono::steady_clock;
    platform::ComplexFft fft(Points);
    station::packBlock(noiseBlock().data(), Points, fft.input());
    Clock::duration fftTime{}, workTime{};
    for (auto _ : st) {
        auto t0 = Clock::now();
        fft.execute();
        benchmark::DoNotOptimize(fft.output());
        auto t1 = Clock::now();
        work();
        auto t2 = Clock::now();
        fftTime += t1 - t0;
        workTime += t2 - t1;
    }
    st.counters["ratio"] =
        std::chrono::duration<double>(workTime).count() / std::chrono::duration<double>(fftTime).count();
}

} // namespace benchrig
