// One 65,536-point band explorer frame (pack, FFT, half swap, smoothing filter,
// dB, peak search, peak hold, folding, the view) against FFTW's execute of the
// same length alone. The goal: at most 3 times the bare transform; the
// "ratio" counter of BM_FrameAgainstFft gives it from one run.
#include "BandExplorerRig.h"
#include "platform/core/Fftw.h"
#include "station/core/StationState.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/SpectrumThread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int Points = 65536;

using benchrig::noiseBlock;
using benchrig::NullHost;

struct FrameRig {
    FrameRig() : pipeline(settings()), explorer(state, host) {
        state.SampleRate = 2400000;
        state.CenterFrequency = 1420000000;
        explorer.ChooseFftLength(8);
        explorer.Start();
        explorer.ShowFolding();
    }
    static station::SpectrumSettings settings() { return {Points, 50, 0.01, 2400000}; }
    void process(const uint8_t* block) {
        pipeline.Transform(block);
        pipeline.MakeFrame(frame);
        benchmark::DoNotOptimize(explorer.ProcessFrame(frame));
    }
    station::StationState state;
    NullHost host;
    station::SpectrumPipeline pipeline;
    station::BandExplorer explorer;
    station::SpectrumFrame frame;
};

void BM_FftwExecute(benchmark::State& st) {
    platform::ComplexFft fft(Points);
    station::packBlock(noiseBlock().data(), Points, fft.input());
    for (auto _ : st) {
        fft.execute();
        benchmark::DoNotOptimize(fft.output());
    }
}
BENCHMARK(BM_FftwExecute)->Unit(benchmark::kMicrosecond);

void BM_ProcessFrame(benchmark::State& st) {
    const auto block = noiseBlock();
    FrameRig rig;
    for (auto _ : st) rig.process(block.data());
}
BENCHMARK(BM_ProcessFrame)->Unit(benchmark::kMicrosecond);

// Both, interleaved in one loop, so that the ratio comes from the same
// conditions.
void BM_FrameAgainstFft(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    const auto block = noiseBlock();
    FrameRig rig;
    platform::ComplexFft fft(Points);
    station::packBlock(block.data(), Points, fft.input());
    Clock::duration fftTime{}, frameTime{};
    for (auto _ : st) {
        auto t0 = Clock::now();
        fft.execute();
        benchmark::DoNotOptimize(fft.output());
        auto t1 = Clock::now();
        rig.process(block.data());
        auto t2 = Clock::now();
        fftTime += t1 - t0;
        frameTime += t2 - t1;
    }
    st.counters["ratio"] = std::chrono::duration<double>(frameTime).count() /
                           std::chrono::duration<double>(fftTime).count();
}
BENCHMARK(BM_FrameAgainstFft)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
