// What a loaded map costs: every heap allocation of this program is counted
// (through the C library's allocator, which operator new uses too),
// so the bytes a map holds and the peak while it is read are measured, not
// taken from the code under test. A map holds at most twice its cells' size
// (cells = raw grid, plus the 41 x 41 grid of a scan, 8 bytes each), and a
// file whose counts would need gigabytes is refused without allocating them.
#include "MapTexts.h"

#include "platform/core/NoiseMapFile.h"
#include "viewer/core/NoiseMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cerrno>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SV_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SV_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef SV_COUNTS_ALLOCATIONS
#define SV_COUNTS_ALLOCATIONS 1
#endif

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

struct Measure {
    long long start = liveBytes.load();
    Measure() { peakBytes = start; }
    long long live() const { return liveBytes.load() - start; }
    long long peak() const { return peakBytes.load() - start; }
};

std::string horizonFile(int a, int e) {
    platform::NoiseHorizonFileValues v;
    v.azimuthCount = a;
    v.elevationCount = e;
    for (int k = 0; k < a * e; ++k) v.readingsDb.push_back(-50.0 + (k % 97) * 0.173);
    v.label = "Roof";
    v.stepDeg = 1;
    v.azimuthMaxDeg = a - 1;
    v.elevationMaxDeg = e - 1;
    return platform::encodeNoiseHorizonFile(v);
}

} // namespace

#if SV_COUNTS_ALLOCATIONS
// Every allocation of the program, Qt's texts included, goes through these:
// the C library's allocator underneath, each block counted by its usable size.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
size_t malloc_usable_size(void*) noexcept;
}

namespace {
void* added(void* p) {
    if (p) {
        const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
        long long peak = peakBytes.load();
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}
void removed(void* p) {
    if (p) liveBytes -= static_cast<long long>(malloc_usable_size(p));
}
} // namespace

extern "C" {
void* malloc(size_t size) noexcept { return added(__libc_malloc(size)); }
void* calloc(size_t n, size_t size) noexcept { return added(__libc_calloc(n, size)); }
void* realloc(void* p, size_t size) noexcept {
    removed(p);
    void* q = __libc_realloc(p, size);
    if (!q && size) {
        added(p); // the old block stays
        return nullptr;
    }
    return added(q);
}
void free(void* p) noexcept {
    removed(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) noexcept { return added(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) noexcept { return added(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    void* p = added(__libc_memalign(alignment, size));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) noexcept { return added(__libc_memalign(4096, size)); }
void* pvalloc(size_t size) noexcept { return added(__libc_memalign(4096, (size + 4095) / 4096 * 4096)); }
}
#endif

TEST(MapMemory, AHorizonMapHoldsAtMostTwiceItsCells) {
    if (!SV_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer owns the allocator";
    // The largest map the station makes: azimuth 0-359 and elevation 0-90 at
    // 1 degree.
    const std::string bytes = horizonFile(360, 91);
    const long long cellBytes = 360LL * 91 * static_cast<long long>(sizeof(double));
    terrazoom::LoadedMap map;
    long long held = 0, peak = 0;
    {
        Measure m;
        terrazoom::MapLoad load = terrazoom::loadNoiseMap(bytes);
        ASSERT_TRUE(load.ok()) << load.detail;
        map = std::move(load.map);
        load = {};
        held = m.live();
        peak = m.peak();
    }
    std::printf("360 x 91 horizon map: cells %lld bytes, held %lld bytes (%.3f x), peak while reading %lld bytes "
                "(%.3f x), file %zu bytes\n",
                cellBytes, held, double(held) / double(cellBytes), peak, double(peak) / double(cellBytes), bytes.size());
    RecordProperty("cell_bytes", std::to_string(cellBytes));
    RecordProperty("held_bytes", std::to_string(held));
    RecordProperty("peak_bytes", std::to_string(peak));
    EXPECT_GE(held, cellBytes);
    EXPECT_LE(held, 2 * cellBytes);
    EXPECT_LE(peak, 2 * cellBytes);
}

TEST(MapMemory, AScanHoldsAtMostTwiceItsCells) {
    if (!SV_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer owns the allocator";
    const std::string bytes = viewertest::joinLines(viewertest::scanLines(viewertest::countingReadings(25)));
    const long long cellBytes = (25LL + 41 * 41) * static_cast<long long>(sizeof(double));
    terrazoom::LoadedMap map;
    long long held = 0, peak = 0;
    {
        Measure m;
        terrazoom::MapLoad load = terrazoom::loadNoiseMap(bytes);
        ASSERT_TRUE(load.ok()) << load.detail;
        map = std::move(load.map);
        load = {};
        held = m.live();
        peak = m.peak();
    }
    std::printf("5 x 5 scan with its 41 x 41 grid: cells %lld bytes, held %lld bytes (%.3f x), peak %lld bytes\n",
                cellBytes, held, double(held) / double(cellBytes), peak);
    EXPECT_LE(held, 2 * cellBytes);
    EXPECT_LE(peak, 2 * cellBytes);
}

TEST(MapMemory, HugeCountsAreRefusedWithoutAllocatingForThem) {
    if (!SV_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer owns the allocator";
    for (const viewertest::HostileFile& f : viewertest::hostileFiles()) {
        Measure m;
        const terrazoom::MapLoad load = terrazoom::loadNoiseMap(f.bytes);
        EXPECT_FALSE(load.ok()) << f.name;
        EXPECT_LT(m.peak(), 64 * 1024) << f.name;
    }
}
