// One displayed 65,536-point band explorer frame: the frame's computation
// (pack, FFT, half swap, smoothing filter, dB, peak search, peak hold,
// folding) and its drawing into the chart at the window's size (the
// per-column envelope of the trace into chart items, then the chart's repaint
// into a picture), against FFTW's execute of the same length alone. The goal:
// at most 4 times the bare transform; the "ratio" counter of
// BM_DisplayedFrameAgainstFft gives it from one run.
#include "BandExplorerRig.h"
#include "platform/gui/Chart.h"
#include "station/measurement/BandExplorerWindow.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using benchrig::noiseBlock;

struct DisplayRig : benchrig::ExplorerRig {
    DisplayRig() {
        setUpBandChart(chart);
        picture = QImage(chart.size(), QImage::Format_RGB32);
        QPainter warmUp(&picture); // loads the fonts once, outside the timing
        chart.Render(warmUp, picture.size());
    }
    void display(const uint8_t* block) {
        drawBandView(chart, frame(block));
        QPainter painter(&picture);
        chart.Render(painter, picture.size());
    }
    platform::TRChart chart;
    QImage picture;
};

void BM_FftwExecute(benchmark::State& st) { benchrig::fftwExecute(st); }
BENCHMARK(BM_FftwExecute)->Unit(benchmark::kMicrosecond);

void BM_DisplayedFrame(benchmark::State& st) {
    const auto block = noiseBlock();
    DisplayRig rig;
    for (auto _ : st) rig.display(block.data());
    st.counters["items"] = rig.chart.NumChartItems();
}
BENCHMARK(BM_DisplayedFrame)->Unit(benchmark::kMicrosecond);

void BM_DisplayedFrameAgainstFft(benchmark::State& st) {
    const auto block = noiseBlock();
    DisplayRig rig;
    benchrig::againstFft(st, [&] { rig.display(block.data()); });
}
BENCHMARK(BM_DisplayedFrameAgainstFft)->Unit(benchmark::kMicrosecond);

} // namespace
