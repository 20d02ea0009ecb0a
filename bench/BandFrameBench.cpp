// One displayed 65,536-point band explorer frame: the frame's computation
// (pack, FFT, half swap, smoothing filter, dB, peak search, peak hold,
// folding) and its drawing into the chart at the window's size (the
// per-column envelope of the trace into chart items, then the chart's repaint
// into a picture), against FFTW's execute of the same length alone. The goal:
// at most 4 times the bare transform; the "ratio" counter of
// BM_DisplayedFrameAgainstFft gives it from one run.
#include "BandExplorerRig.h"
#include "platform/core/Fftw.h"
#include "platform/gui/Chart.h"
#include "station/core/StationState.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/measurement/SpectrumThread.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int Points = 65536;

using benchrig::noiseBlock;
using benchrig::NullHost;

struct DisplayRig {
    DisplayRig() : pipeline(settings()), explorer(state, host) {
        state.SampleRate = 2400000;
        state.CenterFrequency = 1420000000;
        explorer.ChooseFftLength(8);
        explorer.Start();
        setUpBandChart(chart);
        picture = QImage(chart.size(), QImage::Format_RGB32);
        QPainter warmUp(&picture); // loads the fonts once, outside the timing
        chart.Render(warmUp, picture.size());
    }
    static station::SpectrumSettings settings() { return {Points, 50, 0.01, 2400000}; }
    void display(const uint8_t* block) {
        pipeline.Transform(block);
        pipeline.MakeFrame(frame);
        drawBandView(chart, explorer.ProcessFrame(frame));
        QPainter painter(&picture);
        chart.Render(painter, picture.size());
    }
    station::StationState state;
    NullHost host;
    station::SpectrumPipeline pipeline;
    station::BandExplorer explorer;
    station::SpectrumFrame frame;
    platform::TRChart chart;
    QImage picture;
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

void BM_DisplayedFrame(benchmark::State& st) {
    const auto block = noiseBlock();
    DisplayRig rig;
    for (auto _ : st) rig.display(block.data());
    st.counters["items"] = rig.chart.NumChartItems();
}
BENCHMARK(BM_DisplayedFrame)->Unit(benchmark::kMicrosecond);

// Both, interleaved in one loop, so that the ratio comes from the same
// conditions.
void BM_DisplayedFrameAgainstFft(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    const auto block = noiseBlock();
    DisplayRig rig;
    platform::ComplexFft fft(Points);
    station::packBlock(block.data(), Points, fft.input());
    Clock::duration fftTime{}, frameTime{};
    for (auto _ : st) {
        auto t0 = Clock::now();
        fft.execute();
        benchmark::DoNotOptimize(fft.output());
        auto t1 = Clock::now();
        rig.display(block.data());
        auto t2 = Clock::now();
        fftTime += t1 - t0;
        frameTime += t2 - t1;
    }
    st.counters["ratio"] = std::chrono::duration<double>(frameTime).count() /
                           std::chrono::duration<double>(fftTime).count();
}
BENCHMARK(BM_DisplayedFrameAgainstFft)->Unit(benchmark::kMicrosecond);

} // namespace
