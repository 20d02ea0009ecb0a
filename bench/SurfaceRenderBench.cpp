// One frame of the viewer's 3D surface, as the mouse turns it: the projection
// and depth order of the grid's cells, and the whole picture painted at the
// big view's size with mesh and cube faces. The goals: four times the cells
// cost at most 4.5 times the time, and a noise horizon map of 360 azimuths by
// 91 elevation rows paints one frame fast enough to turn it smoothly.
#include "SurfaceBenchRig.h"
#include "viewer/SurfaceChart.h"
#include "viewer/core/SurfaceView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

using terrazoom::MapGrid;

// A horizon-like map: noise rising toward the ground and a few hills.
MapGrid horizonMap(int elevations, int azimuths) {
    MapGrid g(elevations, azimuths);
    for (int e = 1; e <= elevations; ++e)
        for (int a = 1; a <= azimuths; ++a)
            g.set(e, a, -30 + 8 * std::exp(-e / 10.0) + 2 * std::sin(a * 0.07) * std::cos(e * 0.11));
    return g;
}

using surfacebench::BigView;

void BM_ProjectSurface(benchmark::State& state) {
    const MapGrid grid = horizonMap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    terrazoom::SurfaceView view;
    double angle = 0;
    for (auto _ : state) {
        view.angleZDeg = angle;
        angle += 1;
        benchmark::DoNotOptimize(terrazoom::projectSurface(grid, {-36, -26}, view, QSizeF(BigView)));
    }
    state.counters["cells"] = static_cast<double>((state.range(0) - 1) * (state.range(1) - 1));
}
BENCHMARK(BM_ProjectSurface)->Args({91, 90})->Args({181, 180})->Unit(benchmark::kMicrosecond);

void BM_SurfaceFrame(benchmark::State& state) {
    terrazoom::SurfaceChart chart(nullptr);
    surfacebench::setUpHorizonView(chart, horizonMap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    QImage image(BigView, QImage::Format_RGB32);
    {
        QPainter warmUp(&image); // loads the fonts once, outside the timing
        chart.render(warmUp, BigView);
    }
    double angle = 300;
    for (auto _ : state) {
        chart.View.angleZDeg = angle;
        angle += 1;
        QPainter painter(&image);
        chart.render(painter, BigView);
    }
    state.counters["cells"] = static_cast<double>((state.range(0) - 1) * (state.range(1) - 1));
}
// 91 x 90 and 181 x 180 hold 8,010 and 32,400 cells (4.04 times); 91 x 360 is
// the full horizon map.
BENCHMARK(BM_SurfaceFrame)->Args({91, 90})->Args({181, 180})->Args({91, 360})->Unit(benchmark::kMillisecond);

} // namespace

