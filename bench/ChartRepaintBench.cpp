// One repaint of the plot chart as a measurement fills it: two traces of
// move-to/draw-to pairs (real time on layer 1, smoothed on layer 2) and a time
// mark every 1,200 points on layer 3. The goals: viewed over the newest 250
// points, a list of 1,000,000 items repaints in at most twice the time of a
// list of 1,000 items; with the whole run in view (after "Expand X scale"),
// 1,000,000 items in at most three times the time of 10,000 items.
// A repaint keeps each layer's lines while the view stays and walks only
// the items added since: the whole-run repaint of an unchanged chart, after
// one new point (a live run), and after the view moved (a full walk).
#include "platform/gui/Chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int ViewPoints = 250;

// A measurement's plot: points of both traces as the measurement adds them.
struct Run {
    std::unique_ptr<platform::TRChart> chart = std::make_unique<platform::TRChart>();
    std::mt19937 rng{7};
    std::normal_distribution<double> noise{20, 1.5};
    double rt = 20, ma = 20;
    int x = 0;

    void addPoint() {
        ++x;
        const double r = noise(rng), m = ma + (r - ma) / 50;
        chart->setActiveLayer(1);
        chart->setDataColor(platform::clBlack);
        chart->MoveTo(x - 1, rt);
        chart->DrawTo(x, r);
        chart->setActiveLayer(2);
        chart->setDataColor(platform::clRed);
        chart->MoveTo(x - 1, ma);
        chart->DrawTo(x, m);
        if (x % 1200 == 0) {
            chart->setActiveLayer(3);
            chart->setDataColor(platform::clBlue);
            chart->Text(x, -4, 10, "14:05");
            chart->Arrow(x, -3, x, 5, 5);
        }
        rt = r;
        ma = m;
    }
};

// `room`: how far the whole-run view reaches beyond the newest point, as a
// fraction of the run (after "Expand X scale" new points land in view).
Run filledRun(int items, bool wholeRun = false, double room = 0) {
    Run run;
    auto& chart = run.chart;
    chart->resize(472, 583);
    chart->setRimTop(50);
    chart->setRimRight(30);
    chart->Scale2Y().setVisible(true);
    chart->Scale2Y().setLocation(platform::TScaleLocation::slRight);
    chart->Scale1Y().setMinTicks(10);
    chart->Scale2Y().setMinTicks(10);
    chart->setCaption("SARVEN HOLT  Freq=1420Mhz,  gain=24.5dB, MSPS=2.4");
    chart->setCaptionPosY(-45);
    chart->setJointLayer(3, 1);
    const int points = items / 4;
    while (run.x < points) run.addPoint();
    for (int layer : {1, 2})
        chart->SetRange(layer, wholeRun ? 0 : points - ViewPoints, -5, points * (1 + room), 45);
    return run;
}

enum class Between { Nothing, NewPoint, ViewMoved };

void repaint(benchmark::State& state, bool wholeRun, Between between = Between::Nothing) {
    Run run = filledRun(static_cast<int>(state.range(0)), wholeRun, between == Between::NewPoint ? 0.25 : 0);
    auto& chart = run.chart;
    QImage image(472, 583, QImage::Format_RGB32);
    {
        QPainter warmUp(&image); // loads the fonts once, outside the timing
        chart->Render(warmUp, image.size());
    }
    const int points = run.x;
    int moved = 0;
    for (auto _ : state) {
        if (between == Between::NewPoint) {
            // Stays inside the view: the run is drawn again from its start.
            if (run.x == static_cast<int>(points * 1.25)) {
                state.PauseTiming();
                run = filledRun(static_cast<int>(state.range(0)), wholeRun, 0.25);
                QPainter painter(&image);
                run.chart->Render(painter, image.size());
                state.ResumeTiming();
            }
            run.addPoint();
        } else if (between == Between::ViewMoved) {
            ++moved;
            for (int layer : {1, 2}) chart->SetRange(layer, moved & 1, -5, points + (moved & 1), 45);
        }
        QPainter painter(&image);
        run.chart->Render(painter, image.size());
    }
    state.counters["items"] = run.chart->NumChartItems();
}

void BM_ChartRepaint(benchmark::State& state) { repaint(state, false); }
BENCHMARK(BM_ChartRepaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ChartRepaintWholeRun(benchmark::State& state) { repaint(state, true); }
BENCHMARK(BM_ChartRepaintWholeRun)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ChartRepaintWholeRunNewPoint(benchmark::State& state) { repaint(state, true, Between::NewPoint); }
BENCHMARK(BM_ChartRepaintWholeRunNewPoint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ChartRepaintWholeRunViewMoved(benchmark::State& state) { repaint(state, true, Between::ViewMoved); }
BENCHMARK(BM_ChartRepaintWholeRunViewMoved)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

