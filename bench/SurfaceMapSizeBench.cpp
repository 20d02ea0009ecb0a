// What a huge map costs the viewer's 3D surface: the time of one frame as the
// mouse turns the surface, and the memory that a frame takes at its peak, for
// maps of about 32 k (the station's largest, 360 x 91), 1 M and 4 M cells,
// and for the thin map of 1 x 2,000,000 places that a 4 MB file can ask for.
// The goal: a frame's time and memory follow the view's pixels, not the
// map's cells (cells are merged in blocks when there are more of them than
// the view has room for), so the 1 M and 4 M maps draw about as fast as the
// station's largest one.
//
// Memory: the frame's peak resident memory above what the process held
// before it (the kernel's high-water mark, reset before the frame), and the
// map's own cells.
#include "SurfaceBenchRig.h"
#include "viewer/SurfaceChart.h"
#include "viewer/core/NoiseMap.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <malloc.h>

namespace {

using terrazoom::MapGrid;

using surfacebench::BigView;
using surfacebench::setUpHorizonView;

MapGrid noiseMap(int columns, int rows) {
    MapGrid g(columns, rows);
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r)
            g.set(c, r, -30 + 8 * std::exp(-c * 10.0 / columns) + 2 * std::sin(r * 0.07) * std::cos(c * 0.11));
    return g;
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
double statusKb(const char* key) {
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, std::strlen(key)) == 0) kb = std::atof(line + std::strlen(key));
        std::fclose(f);
    }
    return kb;
}

// Sets the high-water mark of resident memory back to what is resident now.
void resetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

void BM_SurfaceFrameBySize(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    terrazoom::SurfaceChart chart(nullptr);
    QImage image(BigView, QImage::Format_RGB32);
    {
        QPainter warmUp(&image); // loads the fonts once, outside the figures
        chart.render(warmUp, BigView);
    }
    malloc_trim(0);
    setUpHorizonView(chart, noiseMap(columns, rows));
    // The first frame after a map is laid on the surface merges its cells.
    malloc_trim(0);
    const double before = statusKb("VmRSS:");
    resetPeak();
    const auto t0 = std::chrono::steady_clock::now();
    {
        QPainter painter(&image);
        chart.render(painter, BigView);
    }
    const double firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double framePeakKb = statusKb("VmHWM:") - before;

    double angle = 300;
    for (auto _ : state) {
        chart.View.angleZDeg = angle;
        angle += 1;
        QPainter painter(&image);
        chart.render(painter, BigView);
    }
    const double cells = static_cast<double>(columns) * rows;
    state.counters["cells"] = cells;
    state.counters["drawn_points"] =
        static_cast<double>(chart.drawnGrid(BigView).columns()) * chart.drawnGrid(BigView).rows();
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["frame_peak_MB"] = framePeakKb / 1024.0;
    state.counters["map_MB"] = cells * sizeof(double) / (1024.0 * 1024.0);
}
// 91 x 360 is the station's largest map (32,760 cells); 1000 x 1000 and
// 2000 x 2000 hold 1 M and 4 M cells; 1 x 2,000,000 is the thin map of the
// crafted 4 MB file (N = 1,000,000, A = 2,000,000, E = 1).
BENCHMARK(BM_SurfaceFrameBySize)
    ->Args({91, 360})
    ->Args({1000, 1000})
    ->Args({2000, 2000})
    ->Args({1, 2000000})
    ->Unit(benchmark::kMillisecond);

} // namespace
