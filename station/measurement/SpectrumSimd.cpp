/*
 * Runs the two per-frame kernels on GCC vector types: a block FIR filter that produces FirBlock
 * outputs per call, and a decibel conversion built on a vectorised logarithm. Each kernel is one
 * template instantiated twice, with 256-bit vectors under the avx2 target attribute and 128-bit
 * vectors otherwise. firBlock and decibels choose the instantiation on every call from Path and a
 * CPU check that is made once. decibels cuts its input into FirBlock-sized chunks because the
 * kernel always reads and writes exactly FirBlock values.
 */
#include "SpectrumSimd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace station::simd {

namespace {

// GCC vector types: two doubles fit SSE2, four AVX2.
using V2d = double __attribute__((vector_size(16)));
using V2u = uint64_t __attribute__((vector_size(16)));
using V4d = double __attribute__((vector_size(32)));
using V4u = uint64_t __attribute__((vector_size(32)));

// Register blocking: `Acc` vectors of outputs stay in registers while the
// taps run, each output adding tap 0 first, as the scalar filter does.
template <class V, int Acc>
inline __attribute__((always_inline)) void firBody(const double* h, int taps, const double* ext, double* out) {
    constexpr int Lanes = sizeof(V) / sizeof(double);
    // Both paths take 16 outputs per outer step: 4 lanes × 4 accumulators for AVX2 and 2 lanes × 8
    // for SSE2. FirBlock (256) therefore splits into 16 steps on either path.
    constexpr int Step = Lanes * Acc;
    for (int k0 = 0; k0 < FirBlock; k0 += Step) {
        V a[Acc];
        for (int j = 0; j < Acc; ++j) a[j] = V{};
        for (int i = 0; i < taps; ++i) {
            // Adding a scalar to a zero vector copies h[i] into every lane.
            const V hi = V{} + h[i];
            // For lane k of the block this points at ext[taps - 1 - i + k], the sample the
            // header's formula pairs with h[i].
            const double* s = ext + (taps - 1 - i) + k0;
#pragma GCC unroll 8
            for (int j = 0; j < Acc; ++j) {
                V x;
                // memcpy loads the vector without any alignment requirement on ext.
                std::memcpy(&x, s + j * Lanes, sizeof x);
                a[j] += hi * x;
            }
        }
        // The Acc accumulators lie next to each other in memory, so a single copy stores all Step
        // outputs in order.
        std::memcpy(out + k0, a, sizeof a);
    }
}

// ln(x) for positive normal x, fdlibm's reduction to [sqrt(2)/2, sqrt(2))
// and its polynomial, done on whole vectors.
template <class V, class U>
inline __attribute__((always_inline)) void decibelChunk(const double* in, double* out) {
    constexpr int Lanes = sizeof(V) / sizeof(double);
    const V ln2Hi = (V{} + 6.93147180369123816490e-01), ln2Lo = (V{} + 1.90821492927058770002e-10);
    const V lg1 = (V{} + 6.666666666666735130e-01), lg2 = (V{} + 3.999999999940941908e-01);
    const V lg3 = (V{} + 2.857142874366239149e-01), lg4 = (V{} + 2.222219843214978396e-01);
    const V lg5 = (V{} + 1.818357216161805012e-01), lg6 = (V{} + 1.531383769920937332e-01);
    const V lg7 = (V{} + 1.479819860511658591e-01);
    const V one = (V{} + 1.0), two = (V{} + 2.0), half = (V{} + 0.5);
    const V offset = (V{} + 0.001);
    const V tenOverLn10 = (V{} + 4.342944819032518276511289); // 10 / ln 10
    const V exponentBias = V{} + (4503599627370496.0 + 1023.0); // 2^52 + bias
    for (int k = 0; k < FirBlock; k += Lanes) {
        V x;
        std::memcpy(&x, in + k, sizeof x);
        // Clearing the sign bit gives |x|. Adding 0.001 then makes every finite input a positive
        // normal number, which the logarithm needs. For example, 0 becomes 0.001, which gives −30
        // dB.
        const U bits = (U)x & 0x7fffffffffffffffull;
        x = (V)bits + offset;
        const U u = (U)x + 0x00095f6200000000ull;
        // dk is the binary exponent k as a double, and f is the reduced mantissa minus one, so ln
        // x = k·ln2 + ln(1+f).
        const V dk = (V)((u >> 52) | 0x4330000000000000ull) - exponentBias;
        const V f = (V)((u & 0x000fffffffffffffull) + 0x3fe6a09e00000000ull) - one;
        const V hfsq = half * f * f;
        const V s = f / (two + f);
        const V z = s * s;
        const V w = z * z;
        const V t1 = w * (lg2 + w * (lg4 + w * lg6));
        const V t2 = z * (lg1 + w * (lg3 + w * (lg5 + w * lg7)));
        const V r = t2 + t1;
        // k·ln2 is added in a high part and a low part, in fdlibm's order. Both paths evaluate
        // this same expression per lane, so reordering it would change the rounding.
        const V ln = s * (hfsq + r) + dk * ln2Lo - hfsq + f + dk * ln2Hi;
        const V db = ln * tenOverLn10;
        std::memcpy(out + k, &db, sizeof db);
    }
}

__attribute__((target("avx2"))) void firAvx2(const double* h, int taps, const double* ext, double* out) {
    firBody<V4d, 4>(h, taps, ext, out);
}
void firSse2(const double* h, int taps, const double* ext, double* out) { firBody<V2d, 8>(h, taps, ext, out); }

__attribute__((target("avx2"))) void decibelAvx2(const double* in, double* out) { decibelChunk<V4d, V4u>(in, out); }
void decibelSse2(const double* in, double* out) { decibelChunk<V2d, V2u>(in, out); }

bool haveAvx2() {
    // The static local is set on the first call and then reused.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

} // namespace

void firBlock(const double* h, int taps, const double* ext, double* out, Path path) {
    // Path::Sse2 forces the 128-bit kernel even on AVX2 machines.
    if (path == Path::Best && haveAvx2()) firAvx2(h, taps, ext, out);
    else firSse2(h, taps, ext, out);
}

void decibels(const double* in, float* out, int count, Path path) {
    const bool avx2 = path == Path::Best && haveAvx2();
    double padded[FirBlock];
    double db[FirBlock];
    for (int base = 0; base < count; base += FirBlock) {
        // For example, count 300 gives a full chunk at base 0, then a chunk at base 256 with len
        // 44.
        const int len = std::min(FirBlock, count - base);
        const double* chunk = in + base;
        if (len < FirBlock) {
            std::copy(chunk, chunk + len, padded);
            // The 212 unused lanes get 1.0, a valid input, instead of stale stack contents. Their
            // results are computed and then dropped.
            std::fill(padded + len, padded + FirBlock, 1.0);
            chunk = padded;
        }
        if (avx2) decibelAvx2(chunk, db);
        else decibelSse2(chunk, db);
        // Only the len real results are narrowed to float and written.
        for (int k = 0; k < len; ++k) out[base + k] = static_cast<float>(db[k]);
    }
}

} // namespace station::simd
