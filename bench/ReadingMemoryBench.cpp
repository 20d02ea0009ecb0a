// Memory of a live run per reading: what the plot window keeps for each
// reading (a move-to and a draw-to on the real-time and the smoothed layer,
// a time mark every 1,200 readings) and the two reading arrays, grown the way
// the measurement grows them. Adds 1,000,000 readings and reads the
// process's resident memory before and after. The goal: at most 120 bytes
// per reading.
#include "platform/gui/Chart.h"
#include "station/measurement/NoiseReading.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Readings = 1000000;

double residentBytes() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_MemoryPerReading(benchmark::State& state) {
    for (auto _ : state) {
        platform::TRChart chart;
        chart.resize(472, 583);
        chart.setJointLayer(3, 1);
        platform::TVector<double> rt(200000), ma(200000); // the sizes a run starts with
        const double before = residentBytes();
        double prevRt = 20, prevMa = 20;
        for (int x = 1; x <= Readings; ++x) {
            const double r = 17 + 6 * ((int64_t{x} * 7919) % 1000) / 1000.0, m = prevMa + (r - prevMa) / 50;
            station::storeReading(rt, x, r);
            station::storeReading(ma, x, m);
            chart.setActiveLayer(1);
            chart.setDataColor(platform::clBlack);
            chart.MoveTo(x - 1, prevRt);
            chart.DrawTo(x, r);
            chart.setActiveLayer(2);
            chart.setDataColor(platform::clRed);
            chart.MoveTo(x - 1, prevMa);
            chart.DrawTo(x, m);
            if (x % 1200 == 0) {
                chart.setActiveLayer(3);
                chart.setDataColor(platform::clBlue);
                chart.Text(x, -4, 10, "14:05:00");
                chart.Arrow(x, -3, x, 5, 5);
            }
            prevRt = r;
            prevMa = m;
        }
        const double after = residentBytes();
        state.counters["bytes_per_reading"] = (after - before) / Readings;
        state.counters["items"] = chart.NumChartItems();
        benchmark::DoNotOptimize(rt[Readings]);
    }
}
BENCHMARK(BM_MemoryPerReading)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

