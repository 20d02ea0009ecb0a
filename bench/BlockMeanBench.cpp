// The block mean of one full capture block against the floor of its rule: a
// plain loop of 32,768 dependent float additions (the float32 running sum
// cannot be reordered). The goal: the block mean costs at most 1.5 times the
// floor, measured in the same run.
#include "station/measurement/NoiseReading.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> noiseBlock() {
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(127.5, 20);
    std::vector<uint8_t> block(2 * station::BlockPairs);
    for (uint8_t& b : block) {
        const double v = noise(rng);
        b = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return block;
}

void BM_BlockMean(benchmark::State& state) {
    const std::vector<uint8_t> block = noiseBlock();
    benchmark::DoNotOptimize(station::BlockMeanDb(block.data())); // the pair table, outside the timing
    for (auto _ : state) {
        float mean = station::BlockMeanDb(block.data());
        benchmark::DoNotOptimize(mean);
    }
    state.SetItemsProcessed(state.iterations() * station::BlockPairs);
}
BENCHMARK(BM_BlockMean)->Unit(benchmark::kMicrosecond);

void BM_DependentFloatSumFloor(benchmark::State& state) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> term(-10, 50);
    std::vector<float> terms(station::BlockPairs);
    for (float& t : terms) t = term(rng);
    for (auto _ : state) {
        benchmark::DoNotOptimize(terms.data());
        float sum = 0.0f;
        for (float t : terms) sum += t;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * station::BlockPairs);
}
BENCHMARK(BM_DependentFloatSumFloor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
