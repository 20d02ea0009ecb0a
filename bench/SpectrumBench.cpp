// One 65,536-point band explorer frame (pack, FFT, half swap, smoothing filter,
// dB, peak search, peak hold, folding, the view) against FFTW's execute of the
// same length alone. The goal: at most 3 times the bare transform; the
// "ratio" counter of BM_FrameAgainstFft gives it from one run.
#include "BandExplorerRig.h"

#include <benchmark/benchmark.h>

namespace {

using benchrig::noiseBlock;

struct FrameRig : benchrig::ExplorerRig {
    FrameRig() { explorer.ShowFolding(); }
    void process(const uint8_t* block) { benchmark::DoNotOptimize(frame(block)); }
};

void BM_FftwExecute(benchmark::State& st) { benchrig::fftwExecute(st); }
BENCHMARK(BM_FftwExecute)->Unit(benchmark::kMicrosecond);

void BM_ProcessFrame(benchmark::State& st) {
    const auto block = noiseBlock();
    FrameRig rig;
    for (auto _ : st) rig.process(block.data());
}
BENCHMARK(BM_ProcessFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameAgainstFft(benchmark::State& st) {
    const auto block = noiseBlock();
    FrameRig rig;
    benchrig::againstFft(st, [&] { rig.process(block.data()); });
}
BENCHMARK(BM_FrameAgainstFft)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
