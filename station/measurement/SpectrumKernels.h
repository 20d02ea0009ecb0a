#pragma once
// The band explorer's numeric steps as plain kernels: the smoothing filter,
// block packing, half swap, smoothed levels in dB, peak search, peak hold,
// folding, and the frequency axis with its read-outs. Arrays in, arrays out;
// no threads, no widgets.
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace station {

// Truncated-sinc FIR filter without a window function; the coefficients are
// not normalised (the low-pass gain at zero frequency is the sum of the taps).
class Filter {
public:
    // kind 0 = low-pass, 1 = high-pass. Invalid parameters leave ErrorCode
    // non-zero (see ErrorCode) and every output 0.
    Filter(int32_t kind, int32_t tapCount, double inputRate, double cutoff);

    void DesignLowPass();
    void DesignHighPass();
    void ClearDelayLine();
    // Pushes x into the delay line and returns the output for it.
    double DoSample(double x);
    // DoSample over `count` inputs in order, results to `out`; the same sums
    // in the same order, computed blockwise so that they vectorise.
    void DoBlock(const double* in, double* out, int count);

    int32_t Kind;
    int32_t TapCount;
    // 0 built; -1 InputRate <= 0; -2 Cutoff <= 0 or >= InputRate / 2;
    // -3 TapCount <= 0 or > 1000; -4 no memory; -5 Kind neither 0 nor 1.
    int32_t ErrorCode = 0;
    double InputRate;
    double Cutoff; // unit of InputRate
    double Lambda = 0; // cutoff in radians per sample
    std::vector<double> Taps;
    std::vector<double> DelayLine; // newest input at index 0

private:
    std::vector<double> work_;
};

// Largest transform length, and so the size of the per-bin arrays.
constexpr int MaxFftLength = 65536;

// Writes the FFT input from the first `n` bytes of a capture block: each byte
// minus 127.5, less the mean M of those n values; byte 2j is the real and byte
// 2j + 1 the imaginary part of point j (j < n/2); points n/2..n-1 are 0.
// Returns M.
double packBlock(const uint8_t* block, int n, std::complex<double>* input);

// out[k] = in[k + n/2] for k < n/2, in[k - n/2] above: zero frequency moves to
// bin n/2.
void swapHalves(const std::complex<double>* in, std::complex<double>* out, int n);

// The frame's smoothed level: for bins 1..n-1 in ascending order, a fresh
// low-pass Filter (taps, SampleRate / 1000 in whole kHz, cutoff) fed with
// re^2 + im^2 + 0.001 gives y, and level[k] = 10 log10(|y| + 0.001) as float.
// level[0] is left as it is. `power` and `smoothed` are scratch of n doubles.
void smoothedLevels(const std::complex<double>* shifted, int n, int32_t filterTaps, uint32_t sampleRate,
                    double filterCutoff, float* level, double* power, double* smoothed);

struct Peak {
    int32_t Bin = 0;
    double Level = -100.0; // dB
};
// First bin whose level is strictly highest and above -100 dB; bin 0 when none is.
Peak findPeak(const float* level, int n);

// hold[k] = max(hold[k], level[k]).
void updatePeakHold(const float* level, float* hold, int n);

// sum[k] += level[k]; average[k] = sum[k] / foldCount; then foldCount + 1.
void foldFrame(const float* level, float* sum, float* average, int n, int32_t& foldCount);

// The folding trace under linearization: average - reference, negative
// differences divided by 5.
void linearizedTrace(const float* average, const float* reference, float* out, int n);

// A trace of n levels at x = 0..n-1 as the chart draws it over `columns`
// pixel columns (bin 0 on the left edge, bin n-1 on the right one): bin k
// falls into column floor(k * columns / (n - 1)). Per column, its lowest and
// highest level in the order they come, so every peak and dip stays; a
// column with one bin gives that bin, a column without bins nothing. Points
// keep their bin and exact level.
struct TracePoint {
    int32_t Bin;
    float Level;
};
void envelopeTrace(const float* level, int n, int columns, std::vector<TracePoint>& out);

// Frequency of chart position x (a bin, real). The bin width is the exact
// SampleRate / FftLength; bin n/2 is the tuned centre plus the LO converter.
struct FrequencyAxis {
    uint32_t SampleRate = 0;      // samples/s
    int32_t CenterFrequency = 0;  // Hz
    int32_t LoMhz = 0;            // LO converter, MHz
    int32_t FftLength = 0;

    double binWidthHz() const { return FftLength > 0 ? static_cast<double>(SampleRate) / FftLength : 0.0; }
    double mhzAtBin(double x) const;
    double binAtMhz(double mhz) const;
    bool operator==(const FrequencyAxis&) const = default;
};

// The hydrogen line, MHz; the marker stands where the axis shows it.
constexpr double HydrogenLineMhz = 1420.405751;

// Whole-Hz bin width as the "Bin width" box shows it.
std::string binWidthText(uint32_t sampleRate, int32_t fftLength);

// "Peak at" in MHz ("0.00"), LO included.
std::string peakFrequencyText(const FrequencyAxis& axis, int32_t peakBin);

struct AxisLabel {
    std::string Text; // "###.0" MHz and " Mhz"
    double Bin;       // chart x where that frequency lies
};
struct AxisLabels {
    AxisLabel Labels[4];
    std::string Row; // the four texts left-padded to 12, 35, 35, 36 characters, joined
};
// Four frequency labels from the left edge, 0.73, 0.3 or 0.09 MHz apart at
// 2.4, 1.0 and 0.3 MS/s (three tenths of the span otherwise).
AxisLabels axisLabels(const FrequencyAxis& axis);

// Chart caption " Band width =    2.4 Mhz".
std::string bandWidthCaption(uint32_t sampleRate);

struct MouseReadout {
    std::string Frequency; // MHz, "###.##"
    std::string Level;     // dB, "###.##"
    std::string Speed;     // km/s, "###.##"
};
// Read-out of the pointer at chart position (x bins, y dB). The radial speed
// comes from the displayed (rounded) frequency against 1420.406 MHz, positive
// when moving away.
MouseReadout mouseReadout(const FrequencyAxis& axis, double x, double y);

} // namespace station
