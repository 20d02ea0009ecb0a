/*
 * Numeric kernels for spectrum frames: a truncated-sinc FIR filter, packing of capture bytes into
 * FFT input, centring by half swap, smoothed dB levels, peak search and hold, frame folding, a
 * per-column envelope for drawing, and the frequency axis with its text read-outs. smoothedLevels
 * builds a fresh low-pass Filter on each call and runs it with DoBlock. findPeak, updatePeakHold
 * and foldFrame each take a level array. The axis texts all convert through
 * FrequencyAxis::mhzAtBin and binAtMhz.
 */
#include "SpectrumKernels.h"

#include "SpectrumSimd.h"
#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace station {

Filter::Filter(int32_t kind, int32_t tapCount, double inputRate, double cutoff)
    : Kind(kind), TapCount(tapCount), InputRate(inputRate), Cutoff(cutoff) {
    // Example: inputRate 2400 and cutoff 100 give π·100/1200 = π/12 rad per sample. The checks
    // below run in order, and the first failure sets ErrorCode and leaves the arrays empty.
    if (inputRate > 0) Lambda = M_PI * cutoff / (inputRate / 2);
    if (inputRate <= 0) {
        ErrorCode = -1;
        return;
    }
    if (cutoff <= 0 || cutoff >= inputRate / 2) {
        ErrorCode = -2;
        return;
    }
    if (tapCount <= 0 || tapCount > 1000) {
        ErrorCode = -3;
        return;
    }
    // An allocation failure becomes ErrorCode -4 instead of leaving the constructor as an
    // exception.
    try {
        Taps.assign(static_cast<size_t>(tapCount), 0.0);
        DelayLine.assign(static_cast<size_t>(tapCount), 0.0);
    } catch (const std::bad_alloc&) {
        ErrorCode = -4;
        return;
    }
    ClearDelayLine();
    // An unknown kind still has its arrays allocated but ends with ErrorCode -5, so DoSample and
    // DoBlock give only zeros.
    if (kind == 0) DesignLowPass();
    else if (kind == 1) DesignHighPass();
    else ErrorCode = -5;
}

void Filter::DesignLowPass() {
    for (int32_t i = 0; i < TapCount; ++i) {
        // m is the offset from the centre of the taps: for 5 taps it runs -2..2. For an even count
        // it is a half-integer and never 0.
        const double m = i - (TapCount - 1) / 2.0;
        // The centre tap takes the limit of sin(mλ)/(mπ) at m = 0, which is λ/π.
        Taps[i] = m == 0 ? Lambda / M_PI : std::sin(m * Lambda) / (m * M_PI);
    }
}

void Filter::DesignHighPass() {
    for (int32_t i = 0; i < TapCount; ++i) {
        const double m = i - (TapCount - 1) / 2.0;
        // A unit impulse minus the low-pass taps: with an odd count the centre tap is 1 − λ/π, and
        // every other tap is the low-pass tap with its sign changed.
        Taps[i] = m == 0 ? 1.0 - Lambda / M_PI : -std::sin(m * Lambda) / (m * M_PI);
    }
}

void Filter::ClearDelayLine() {
    if (ErrorCode == 0) std::fill(DelayLine.begin(), DelayLine.end(), 0.0);
}

double Filter::DoSample(double x) {
    if (ErrorCode != 0) return 0;
    // Each sample moves TapCount − 1 values, so the newest input sits at index 0 and the oldest
    // drops off the end.
    for (int32_t i = TapCount - 1; i >= 1; --i) DelayLine[i] = DelayLine[i - 1];
    DelayLine[0] = x;
    double sum = 0;
    for (int32_t i = 0; i < TapCount; ++i) sum += Taps[i] * DelayLine[i];
    return sum;
}

void Filter::DoBlock(const double* in, double* out, int count) {
    if (ErrorCode != 0) {
        std::fill(out, out + count, 0.0);
        return;
    }
    // Outputs go in blocks of a fixed length so that the inner loops have
    // constant trip counts; each output still adds tap 0 first, tap T-1 last.
    constexpr int Block = simd::FirBlock;
    const int t = TapCount;
    work_.resize(static_cast<size_t>(t - 1 + Block));
    double* ext = work_.data(); // the older inputs, oldest first, then this block
    double acc[Block];
    for (int base = 0; base < count; base += Block) {
        const int len = std::min(Block, count - base);
        // DelayLine is newest first while ext is oldest first, so DelayLine[0] lands at ext[t-2],
        // just before the block's first input.
        for (int j = 0; j < t - 1; ++j) ext[t - 2 - j] = DelayLine[j];
        std::copy(in + base, in + base + len, ext + t - 1);
        // A short last block is zero-padded so firBlock always computes Block outputs. Only the
        // first len outputs are copied out.
        std::fill(ext + t - 1 + len, ext + t - 1 + Block, 0.0);
        simd::firBlock(Taps.data(), t, ext, acc);
        std::copy(acc, acc + len, out + base);
        // The new delay line holds the last t inputs seen, newest first, and never takes the
        // padding. Example: t = 4, len = 3 gives ext[5], ext[4], ext[3], ext[2].
        for (int j = 0; j < t; ++j) DelayLine[j] = ext[t - 2 + len - j];
    }
}

double packBlock(const uint8_t* block, int n, std::complex<double>* input) {
    // Every partial sum of the (byte - 127.5) terms is a multiple of 0.5
    // below 2^24 in size, so the whole-number sum gives the same double.
    int64_t byteSum = 0;
    for (int k = 0; k < n; ++k) byteSum += block[k];
    // n must be positive, since the mean divides by it. Example: bytes 130, 130, 128, 128 sum to
    // 516, so the mean is (516 − 510)/4 = 1.5. Point 0 then becomes (1, 1), point 1 becomes (−1,
    // −1), and points 2 and 3 are 0.
    const double mean = (static_cast<double>(byteSum) - 127.5 * n) / n;
    const int half = n / 2;
    for (int j = 0; j < half; ++j)
        input[j] = {(block[2 * j] - 127.5) - mean, (block[2 * j + 1] - 127.5) - mean};
    std::fill(input + half, input + n, std::complex<double>{});
    return mean;
}

void swapHalves(const std::complex<double>* in, std::complex<double>* out, int n) {
    const int half = n / 2;
    // For even n: n = 4 gives in2, in3, in0, in1. in and out must not overlap.
    std::copy(in + half, in + n, out);
    std::copy(in, in + half, out + half);
}

void smoothedLevels(const std::complex<double>* shifted, int n, int32_t filterTaps, uint32_t sampleRate,
                    double filterCutoff, float* level, double* power, double* smoothed) {
    // With fewer than two bins there is nothing above bin 0, and level is left untouched.
    if (n < 2) return;
    for (int k = 1; k < n; ++k) {
        const double re = shifted[k].real(), im = shifted[k].imag();
        // power[k - 1] holds bin k, so the filter runs along frequency over bins 1..n-1.
        power[k - 1] = std::fabs(re * re + im * im) + 0.001;
    }
    // Integer division gives whole kHz (2400000 becomes 2400), so the cutoff must be in kHz as
    // well. A new filter per call starts from an empty delay line, so no state carries over
    // between frames. Invalid parameters make DoBlock return zeros.
    Filter filter(0, filterTaps, static_cast<double>(sampleRate / 1000), filterCutoff);
    filter.DoBlock(power, smoothed, n - 1);
    // Writing from level + 1 keeps level[k] aligned with bin k.
    simd::decibels(smoothed, level + 1, n - 1);
}

Peak findPeak(const float* level, int n) {
    Peak peak;
    for (int k = 0; k < n; ++k) {
        // The strict comparison keeps the first of equal maxima. Levels never above -100 dB leave
        // bin 0.
        if (level[k] > peak.Level) {
            peak.Level = level[k];
            peak.Bin = k;
        }
    }
    return peak;
}

void updatePeakHold(const float* level, float* hold, int n) {
    // Each call can only raise hold, so hold must be set before the first frame.
    for (int k = 0; k < n; ++k) hold[k] = hold[k] <= level[k] ? level[k] : hold[k];
}

void foldFrame(const float* level, float* sum, float* average, int n, int32_t& foldCount) {
    for (int k = 0; k < n; ++k) sum[k] += level[k];
    // The division comes before the increment, so foldCount must be 1 on the first frame. After m
    // frames the average is then sum / m. A first count of 0 would divide by zero.
    for (int k = 0; k < n; ++k) average[k] = sum[k] / static_cast<float>(foldCount);
    ++foldCount;
}

void linearizedTrace(const float* average, const float* reference, float* out, int n) {
    for (int k = 0; k < n; ++k) {
        const float d = average[k] - reference[k];
        // Drops below the reference are compressed fivefold: d = −10 gives −2, while d = 3 stays
        // 3.
        out[k] = d < 0 ? d / 5 : d;
    }
}

void envelopeTrace(const float* level, int n, int columns, std::vector<TracePoint>& out) {
    out.clear();
    if (n <= 0) return;
    const int64_t span = std::max(1, n - 1);
    // With one bin or no columns, cols is 0 and the whole trace forms one column, which yields its
    // overall minimum and maximum.
    const int64_t cols = n == 1 ? 0 : std::max(0, columns);
    out.reserve(static_cast<size_t>(std::min<int64_t>(n, 2 * (cols + 1))));
    for (int k = 0; k < n;) {
        // Column c holds the bins j with c * span <= j * cols < (c + 1) * span.
        int end = n;
        if (cols > 0) {
            const int64_t c = k * cols / span;
            // end is the first bin of column c + 1, that is ceil((c + 1)·span / cols). Example: n
            // = 11 and columns = 4 give span 10 and columns holding bins 0–2, 3–4, 5–7, 8–9 and
            // 10.
            end = static_cast<int>(std::min<int64_t>(n, ((c + 1) * span + cols - 1) / cols));
        }
        int lo = k, hi = k;
        for (int j = k + 1; j < end; ++j) {
            if (level[j] < level[lo]) lo = j;
            if (level[j] > level[hi]) hi = j;
        }
        // The two points are pushed in bin order, so the output stays sorted by bin.
        const int first = std::min(lo, hi), second = std::max(lo, hi);
        out.push_back({first, level[first]});
        if (second != first) out.push_back({second, level[second]});
        k = end;
    }
}

double FrequencyAxis::mhzAtBin(double x) const {
    // Example: 2.4 MS/s, centre 1420000000 Hz, LO 0 and FFT length 1024 give a bin width of
    // 2343.75 Hz, so bin 0 is 1418.8 MHz and bin 512 is 1420 MHz.
    return LoMhz + (CenterFrequency - SampleRate / 2.0 + x * binWidthHz()) / 1e6;
}

double FrequencyAxis::binAtMhz(double mhz) const {
    const double width = binWidthHz();
    // Without an FFT length there is no bin width, so 0 is returned instead of dividing.
    if (width <= 0) return 0;
    return ((mhz - LoMhz) * 1e6 - CenterFrequency + SampleRate / 2.0) / width;
}

std::string binWidthText(uint32_t sampleRate, int32_t fftLength) {
    // Integer division truncates: 2400000 / 1024 gives 2343.
    return platform::IntToStr(fftLength > 0 ? sampleRate / static_cast<uint32_t>(fftLength) : 0);
}

std::string peakFrequencyText(const FrequencyAxis& axis, int32_t peakBin) {
    return platform::FormatFloat("0.00", axis.mhzAtBin(peakBin));
}

AxisLabels axisLabels(const FrequencyAxis& axis) {
    double step;
    switch (axis.SampleRate) {
    case 2400000: step = 0.73; break;
    case 1000000: step = 0.3; break;
    case 300000: step = 0.09; break;
    // Any other rate steps three tenths of its span in MHz, so 2.048 MS/s gives 0.6144 MHz.
    default: step = 0.3 * axis.SampleRate / 1e6; break;
    }
    static constexpr size_t Widths[4] = {12, 35, 35, 36};
    AxisLabels labels;
    const double left = axis.mhzAtBin(0);
    for (int j = 0; j < 4; ++j) {
        const double mhz = left + j * step;
        AxisLabel& label = labels.Labels[j];
        label.Text = platform::FormatFloat("###.0", mhz) + " Mhz";
        label.Bin = axis.binAtMhz(mhz);
        // A text shorter than its width is left-padded to that width, so 10 characters at width 12
        // get 2 spaces. A longer or equal text gets one space, which keeps the labels apart.
        const size_t pad = label.Text.size() < Widths[j] ? Widths[j] - label.Text.size() : 1;
        labels.Row += std::string(pad, ' ') + label.Text;
    }
    return labels;
}

std::string bandWidthCaption(uint32_t sampleRate) {
    return " Band width =    " + platform::FloatToStr(sampleRate / 1e6) + " Mhz";
}

MouseReadout mouseReadout(const FrequencyAxis& axis, double x, double y) {
    MouseReadout r;
    const double mhz = axis.mhzAtBin(x);
    r.Frequency = platform::FormatFloat("###.##", mhz);
    // The speed uses the frequency as shown, parsed back from its text. If parsing fails, the
    // unrounded value is used instead.
    const double shown = platform::TryStrToFloat(r.Frequency).value_or(mhz);
    // Below 1420.406 MHz the speed is positive: 1420.306 MHz gives about 21.11 km/s.
    r.Speed = platform::FormatFloat("###.##", -(shown - 1420.406) / 1420.406 * 299792.458);
    r.Level = platform::FormatFloat("###.##", y);
    return r;
}

} // namespace station
