#pragma once
// The two inner loops of a spectrum frame that dominate its cost, written for
// SIMD: AVX2 where the processor has it, SSE2 otherwise, chosen at run time.
// Both give the same results bit for bit on either path.
namespace station::simd {

constexpr int FirBlock = 256;

// Best: AVX2 when present. Sse2: the fallback, for tests on any machine.
enum class Path { Best, Sse2 };

// out[k] = sum over i = 0..taps-1, in that order, of h[i] * ext[taps - 1 + k - i],
// for k = 0..FirBlock-1; ext holds taps - 1 + FirBlock values.
void firBlock(const double* h, int taps, const double* ext, double* out, Path path = Path::Best);

// out[k] = 10 log10(|in[k]| + 0.001) rounded to float; the logarithm is the
// classic fdlibm one (error below 1 ulp). Inputs must be finite.
void decibels(const double* in, float* out, int count, Path path = Path::Best);

} // namespace station::simd
