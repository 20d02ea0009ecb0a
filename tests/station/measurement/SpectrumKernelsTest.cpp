/*
 * Checks the spectrum code against numbers computed outside it, either from the fixture files or
 * from plain scalar loops in the tests. The areas covered are the FIR Filter's taps, error codes
 * and its sample and block forms; the SIMD filter sums and decibel conversion; byte packing and
 * half swapping; the SpectrumPipeline transform, levels and peak; peak hold and averaging; the
 * frequency axis and its texts; and the envelope the band explorer draws. Every test builds its
 * own filter or pipeline. The random inputs come from fixed-seed generators, so a failure repeats.
 */
#include "SpectrumFixtures.h"

#include "station/measurement/SpectrumKernels.h"
#include "station/measurement/SpectrumSimd.h"
#include "station/measurement/SpectrumThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

using namespace station;
using spectrumtest::loadBlock;
using spectrumtest::loadRecords;

TEST(Filter, TapsMatchTheTruncatedSinc) {
    const auto records = loadRecords("taps");
    ASSERT_EQ(records.size(), 5u);
    for (const auto& r : records) {
        // Taps records carry kind, tap count, rate and cutoff as params, with one tap per row.
        Filter f(r.intParam(0), r.intParam(1), r.param(2), r.param(3));
        ASSERT_EQ(f.ErrorCode, 0) << r.params[0] << " " << r.params[1];
        ASSERT_EQ(f.Taps.size(), r.rows.size());
        for (size_t i = 0; i < r.rows.size(); ++i)
            EXPECT_NEAR(f.Taps[i], std::stod(r.rows[i]), 1e-15) << "kind " << r.params[0] << " tap " << i;
    }
}

TEST(Filter, ErrorCodesInTheirOrder) {
    struct Case {
        int kind, taps;
        double rate, cutoff;
        int code;
    };
    // The checks run in order. A rate of zero or below gives -1 whatever else is wrong. Next, a
    // cutoff of zero or below, or at or above half the rate (1200 at 2400), gives -2; that is why
    // {0, 0, 10, 0} is -2 and not -3. Then a tap count outside 1 to 1000 gives -3, and a kind
    // other than 0 or 1 gives -5.
    const Case cases[] = {
        {0, 50, 0, 0.01, -1},    {0, 50, -5, 1, -1},       {0, 0, 0, 0, -1}, // rate is checked first
        {0, 50, 2400, 0, -2},    {0, 50, 2400, -1, -2},    {0, 50, 2400, 1200, -2},
        {0, 0, 10, 0, -2},       // cutoff before taps
        {0, 0, 2400, 0.01, -3},  {0, 1001, 2400, 0.01, -3}, {0, -4, 2400, 0.01, -3},
        {2, 50, 2400, 0.01, -5}, {-1, 50, 2400, 0.01, -5},
        {0, 1000, 2400, 1199.99, 0}, {1, 1, 2400, 0.01, 0},
    };
    for (const auto& c : cases) {
        Filter f(c.kind, c.taps, c.rate, c.cutoff);
        EXPECT_EQ(f.ErrorCode, c.code) << c.kind << " " << c.taps << " " << c.rate << " " << c.cutoff;
        if (c.code != 0) {
            // A filter with an error code outputs zero for every sample, and DoBlock still writes
            // over the 9s in out.
            EXPECT_EQ(f.DoSample(5.0), 0.0);
            double in[3] = {1, 2, 3}, out[3] = {9, 9, 9};
            f.DoBlock(in, out, 3);
            EXPECT_EQ(out[0] + out[1] + out[2], 0.0);
        }
    }
}

TEST(Filter, DoSampleRunsTheFilterFromAnEmptyDelayLine) {
    for (const auto& r : loadRecords("run")) {
        Filter f(r.intParam(0), r.intParam(1), r.param(2), r.param(3));
        ASSERT_EQ(f.ErrorCode, 0);
        // Each row is an input and its expected output. Rows are fed in order so the delay line
        // carries over, and the tolerance becomes relative once the output exceeds 1 in size.
        for (size_t i = 0; i < r.rows.size(); ++i) {
            const auto xy = r.row(i);
            const double y = f.DoSample(xy[0]);
            EXPECT_NEAR(y, xy[1], 1e-12 * std::max(1.0, std::fabs(xy[1]))) << "sample " << i;
        }
    }
}

// The blockwise form must give the very same numbers as sample by sample,
// across block edges and calls of any size, and leave the same delay line.
TEST(Filter, DoBlockEqualsDoSampleBitForBit) {
    // The block lengths add up to the 1300 inputs and cut across the 256 boundary. For 1000 taps
    // the delay line is longer than several of the calls. Outputs must be exactly equal, and the
    // delay lines must match afterwards.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> dist(-1e3, 1e6);
    std::vector<double> in(1300);
    for (auto& v : in) v = dist(rng);
    for (int taps : {1, 2, 50, 80, 1000}) {
        Filter a(0, taps, 2400, 0.01), b(0, taps, 2400, 0.01);
        std::vector<double> expected(in.size()), got(in.size());
        for (size_t i = 0; i < in.size(); ++i) expected[i] = a.DoSample(in[i]);
        size_t at = 0;
        for (int len : {1, 255, 256, 300, 444, 44}) {
            b.DoBlock(in.data() + at, got.data() + at, len);
            at += static_cast<size_t>(len);
        }
        ASSERT_EQ(at, in.size());
        for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "taps " << taps << " at " << i;
        EXPECT_EQ(a.DelayLine, b.DelayLine);
    }
}

// The SSE2 fallback and the AVX2 path give the same filter sums, bit for bit.
TEST(SpectrumSimd, BothPathsAgree) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> dist(-1e9, 1e9);
    for (int taps : {1, 7, 50, 80}) {
        // ext holds taps - 1 earlier inputs followed by FirBlock new ones, and output k pairs h[0]
        // with the newest input, ext[taps - 1 + k].
        std::vector<double> h(static_cast<size_t>(taps)), ext(static_cast<size_t>(taps - 1 + simd::FirBlock));
        for (auto& v : h) v = dist(rng) * 1e-9;
        for (auto& v : ext) v = dist(rng);
        double best[simd::FirBlock], sse2[simd::FirBlock];
        simd::firBlock(h.data(), taps, ext.data(), best);
        simd::firBlock(h.data(), taps, ext.data(), sse2, simd::Path::Sse2);
        for (int k = 0; k < simd::FirBlock; ++k) {
            double scalar = 0;
            // The reference adds the products in tap order, and both paths must equal this sum bit
            // for bit, not just closely.
            for (int i = 0; i < taps; ++i) scalar += h[i] * ext[taps - 1 + k - i];
            ASSERT_EQ(best[k], scalar) << taps << " " << k;
            ASSERT_EQ(sse2[k], scalar) << taps << " " << k;
        }
        std::vector<float> a(ext.size()), b(ext.size());
        simd::decibels(ext.data(), a.data(), static_cast<int>(ext.size()));
        simd::decibels(ext.data(), b.data(), static_cast<int>(ext.size()), simd::Path::Sse2);
        EXPECT_EQ(a, b);
    }
}

TEST(SpectrumSimd, DecibelsMatchTheLibraryLogarithm) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> exponent(-8, 15), mantissa(1, 10);
    std::vector<double> in(100003);
    // Magnitudes span about 1e-8 to 1e16 and roughly one value in seven is negative, so the
    // absolute value and the 0.001 offset both matter. Zero, negative zero and 1e300 are the edge
    // cases.
    for (auto& v : in) v = mantissa(rng) * std::pow(10.0, exponent(rng)) * (rng() % 7 == 0 ? -1 : 1);
    in[0] = 0;
    in[1] = -0.0;
    in[2] = 1e300;
    std::vector<float> out(in.size());
    simd::decibels(in.data(), out.data(), static_cast<int>(in.size()));
    size_t exact = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const float expected = static_cast<float>(10.0 * std::log10(std::fabs(in[i]) + 0.001));
        // The tolerance is about one float step of the expected value, and at most three of the
        // 100003 outputs may differ from it at all. For zero, 10 log10(0.001) gives exactly -30.
        ASSERT_LE(std::fabs(out[i] - expected), std::fabs(expected) * 1.2e-7f) << in[i];
        exact += out[i] == expected;
    }
    EXPECT_EQ(out[0], -30.0f);
    EXPECT_GE(exact, in.size() - 3);
}

TEST(SpectrumPacking, RemovesTheMeanOfAllBytesAndPairsThem) {
    const uint8_t block[4] = {0, 255, 127, 128};
    std::complex<double> input[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    // Packing subtracts the mean of all bytes and pairs the results as real and imaginary parts.
    // The mean here is 127.5, so 0 and 255 become -127.5 and 127.5. The return value is the mean
    // less 127.5: 0 here, and 2.5 for the bytes of 130 at 388.
    EXPECT_EQ(packBlock(block, 4, input), 0.0);
    EXPECT_EQ(input[0], std::complex<double>(-127.5, 127.5));
    EXPECT_EQ(input[1], std::complex<double>(-0.5, 0.5));
    // Four bytes fill two complex values; the rest of the buffer is cleared rather than left at 9.
    EXPECT_EQ(input[2], std::complex<double>(0, 0));
    EXPECT_EQ(input[3], std::complex<double>(0, 0));

    const uint8_t flat[8] = {130, 130, 130, 130, 130, 130, 130, 130};
    std::complex<double> in8[8];
    EXPECT_EQ(packBlock(flat, 8, in8), 2.5);
    for (auto v : in8) EXPECT_EQ(v, std::complex<double>(0, 0));

    const std::complex<double> spectrum[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    std::complex<double> swapped[4];
    // The two halves are exchanged, so [0, 1, 2, 3] becomes [2, 3, 0, 1].
    swapHalves(spectrum, swapped, 4);
    EXPECT_EQ(swapped[0].real(), 2);
    EXPECT_EQ(swapped[1].real(), 3);
    EXPECT_EQ(swapped[2].real(), 0);
    EXPECT_EQ(swapped[3].real(), 1);
}

TEST(SpectrumPipeline, TransformMatchesIndependentFft) {
    const auto block = loadBlock();
    const auto records = loadRecords("shifted");
    ASSERT_EQ(records.size(), 1u);
    SpectrumPipeline pipeline({256, 50, 0.01, 2400000});
    pipeline.Transform(block.data());
    for (size_t k = 0; k < 256; ++k) {
        const auto v = records[0].row(k);
        EXPECT_NEAR(pipeline.ShiftedSpectrum()[k].real(), v[0], 1e-9) << k;
        EXPECT_NEAR(pipeline.ShiftedSpectrum()[k].imag(), v[1], 1e-9) << k;
    }
}

// Levels and peaks for several lengths, tap counts, rates and cutoffs.
TEST(SpectrumPipeline, LevelsAndPeakMatchIndependentComputation) {
    const auto block = loadBlock();
    const auto levelRecords = loadRecords("levels");
    const auto peakRecords = loadRecords("peakbins");
    ASSERT_EQ(levelRecords.size(), 5u);
    ASSERT_EQ(peakRecords.size(), levelRecords.size());
    for (size_t c = 0; c < levelRecords.size(); ++c) {
        const auto& r = levelRecords[c];
        // Level records hold FFT length, tap count, rate and cutoff, with the peak level at index
        // 5. Each row is a bin and its level in dB, compared within 2e-4.
        const SpectrumSettings settings{r.intParam(0), r.intParam(1), r.param(3), static_cast<uint32_t>(r.intParam(2))};
        SpectrumPipeline pipeline(settings);
        pipeline.Transform(block.data());
        SpectrumFrame frame;
        pipeline.MakeFrame(frame);
        ASSERT_EQ(frame.Level.size(), static_cast<size_t>(settings.FftLength));
        for (size_t i = 0; i < r.rows.size(); ++i) {
            const auto kv = r.row(i);
            EXPECT_NEAR(frame.Level[static_cast<size_t>(kv[0])], kv[1], 2e-4)
                << "n " << settings.FftLength << " bin " << kv[0];
        }
        const Peak peak = findPeak(frame.Level.data(), settings.FftLength);
        std::vector<int> allowed;
        // The peak bin only has to be one of the listed bins, but its level must still match
        // within 2e-4.
        for (const auto& row : peakRecords[c].rows) allowed.push_back(std::stoi(row));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), peak.Bin), allowed.end())
            << "n " << settings.FftLength << " peak " << peak.Bin;
        EXPECT_NEAR(peak.Level, r.param(5), 2e-4);
    }
}

// A 32768-point transform sees only the first 32768 bytes of the block.
TEST(SpectrumPipeline, ShortLengthUsesTheStartOfTheBlock) {
    auto block = loadBlock();
    SpectrumPipeline pipeline({32768, 50, 0.01, 2400000});
    SpectrumFrame before, after;
    pipeline.Transform(block.data());
    pipeline.MakeFrame(before);
    // Only bytes from 32768 onward are changed. Bin 0 is 0 dB in both frames, not a converted
    // level.
    for (size_t k = 32768; k < block.size(); ++k) block[k] = static_cast<uint8_t>(k * 7);
    pipeline.Transform(block.data());
    pipeline.MakeFrame(after);
    EXPECT_EQ(before.Level, after.Level);
    EXPECT_EQ(before.Level[0], 0.0f);
}

// An unusable filter shows every converted bin at 10 log10(0.001).
TEST(SpectrumPipeline, InvalidFilterGivesMinus30Db) {
    SpectrumPipeline pipeline({256, 0, 0.01, 2400000});
    pipeline.Transform(loadBlock().data());
    SpectrumFrame frame;
    pipeline.MakeFrame(frame);
    EXPECT_EQ(frame.Level[0], 0.0f);
    // Zero taps make the filter unusable (code -3, as at 282). Its zero outputs become 10
    // log10(0.001) = -30 dB in every bin from 1 on.
    for (size_t k = 1; k < frame.Level.size(); ++k) ASSERT_FLOAT_EQ(frame.Level[k], -30.0f);
}

TEST(SpectrumKernels, PeakSearch) {
    struct Case {
        std::vector<float> level;
        int bin;
        double value;
    };
    // No level below -100 is reported: levels at or under it give bin 0 at -100, and -99.5 is
    // enough to beat that floor. Equal maxima take the lower bin.
    const Case cases[] = {
        {{-100, -100, -120}, 0, -100},   // nothing above -100 dB
        {{-130, -101, -150}, 0, -100},
        {{0, 5, 7, 7, 3}, 2, 7},         // equal maxima: the lower bin
        {{-100, -99.5f, -120}, 1, -99.5}, // just above the floor
        {{0, -20, -3}, 0, 0},            // bin 0 at 0 dB wins over negatives
    };
    for (const auto& c : cases) {
        const Peak p = findPeak(c.level.data(), static_cast<int>(c.level.size()));
        EXPECT_EQ(p.Bin, c.bin);
        EXPECT_DOUBLE_EQ(p.Level, c.value);
    }
}

TEST(SpectrumKernels, PeakHoldFoldingAndLinearization) {
    std::vector<float> hold{-100, 5, 7, 0};
    const std::vector<float> frame1{0, 9, 6, -200};
    updatePeakHold(frame1.data(), hold.data(), 4);
    // Peak hold keeps the larger value per bin, so the -200 leaves the held 0 in place.
    EXPECT_EQ(hold, (std::vector<float>{0, 9, 7, 0}));

    std::vector<float> sum(2, 0), average(2, 0);
    int32_t count = 1;
    const float a[2] = {1, 2}, b[2] = {3, 7};
    // Each fold adds the frame to sum and divides by the count passed in before raising it.
    // Starting at 1, a gives average {1, 2}. Then b makes sum {4, 9}, divided by 2 into {2, 4.5},
    // and count becomes 3.
    foldFrame(a, sum.data(), average.data(), 2, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(average, (std::vector<float>{1, 2}));
    foldFrame(b, sum.data(), average.data(), 2, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(sum, (std::vector<float>{4, 9}));
    EXPECT_EQ(average, (std::vector<float>{2, 4.5f}));

    const float avg[3] = {5, 1, 2}, ref[3] = {3, 6, 2};
    float out[3];
    linearizedTrace(avg, ref, out, 3);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], -1.0f); // -5 / 5
    EXPECT_EQ(out[2], 0.0f);
}

TEST(FrequencyAxis, UsesTheExactBinWidth) {
    // 0.3 MS/s, 65536 bins: the whole-Hz width (4 Hz) would put the last bin
    // at 100.112 MHz instead of 100.150.
    const FrequencyAxis axis{300000, 100000000, 0, 65536};
    // 300000 / 65536 is exactly 4.57763671875 Hz. Bin 0 sits half the rate below the centre, at
    // 99.85 MHz; bin 32768 sits at the centre, and binAtMhz inverts mhzAtBin. binWidthText
    // truncates: 4.58 shows as 4, and 2400000 / 32768 = 73.24 shows as 73.
    EXPECT_DOUBLE_EQ(axis.binWidthHz(), 4.57763671875);
    EXPECT_NEAR(axis.mhzAtBin(0), 99.85, 1e-12);
    EXPECT_NEAR(axis.mhzAtBin(32768), 100.0, 1e-12);
    EXPECT_NEAR(axis.mhzAtBin(65535), 100.14999542236328, 1e-12);
    EXPECT_NEAR(axis.binAtMhz(100.14999542236328), 65535, 1e-6);
    EXPECT_EQ(binWidthText(300000, 65536), "4");
    EXPECT_EQ(binWidthText(2400000, 32768), "73");

    // The hydrogen line at 2.4 MS/s, 32768 bins, tuned to 1420 MHz.
    const FrequencyAxis hline{2400000, 1420000000, 0, 32768};
    EXPECT_NEAR(hline.binAtMhz(HydrogenLineMhz), 21923.85365333, 1e-6);
}

TEST(FrequencyAxis, PeakReadoutIncludesTheLo) {
    const FrequencyAxis axis{2400000, 100000000, 400, 32768};
    // Bin 20480 of 32768 at 2.4 MS/s is 98.8 + 20480 x 2.4 / 32768 = 100.3 MHz, and the LO of 400
    // makes 500.30. Bin 0 at 1 MS/s is 100 - 0.5 = 99.5.
    EXPECT_EQ(peakFrequencyText(axis, 20480), "500.30");
    EXPECT_EQ(peakFrequencyText({1000000, 100000000, 0, 1024}, 0), "99.50");
}

TEST(FrequencyAxis, LabelsUnderTheChart) {
    const AxisLabels one = axisLabels({1000000, 100000000, 0, 32768});
    EXPECT_EQ(one.Labels[0].Text, "99.5 Mhz");
    EXPECT_EQ(one.Labels[1].Text, "99.8 Mhz");
    EXPECT_EQ(one.Labels[2].Text, "100.1 Mhz");
    EXPECT_EQ(one.Labels[3].Text, "100.4 Mhz");
    // The row puts the four label texts on one line with the given runs of spaces between them.
    // Label 2 sits at bin (100.1 - 99.5) x 32768 = 19660.8.
    EXPECT_EQ(one.Row, std::string(4, ' ') + "99.5 Mhz" + std::string(27, ' ') + "99.8 Mhz" + std::string(26, ' ') +
                           "100.1 Mhz" + std::string(27, ' ') + "100.4 Mhz");
    EXPECT_NEAR(one.Labels[0].Bin, 0, 1e-6);
    EXPECT_NEAR(one.Labels[2].Bin, 19660.8, 1e-6);

    const AxisLabels wide = axisLabels({2400000, 1420000000, 400, 32768});
    // The first label is the lowest frequency with the LO added: 1420 - 1.2 + 400 = 1818.8.
    EXPECT_EQ(wide.Labels[0].Text, "1818.8 Mhz");
    EXPECT_EQ(wide.Labels[3].Text, "1821.0 Mhz"); // 1818.8 + 3 x 0.73 = 1820.99
    const AxisLabels narrow = axisLabels({300000, 20000000, 0, 256});
    EXPECT_EQ(narrow.Labels[1].Text, "19.9 Mhz"); // 19.85 + 0.09 = 19.94

    EXPECT_EQ(bandWidthCaption(2400000), " Band width =    2.4 Mhz");
    EXPECT_EQ(bandWidthCaption(1000000), " Band width =    1 Mhz");
    EXPECT_EQ(bandWidthCaption(300000), " Band width =    0.3 Mhz");
}

TEST(FrequencyAxis, MouseReadout) {
    const FrequencyAxis axis{2400000, 1420000000, 0, 32768};
    // The speed comes from the shown, rounded frequency.
    MouseReadout r = mouseReadout(axis, axis.binAtMhz(1420.406), 0.84);
    EXPECT_EQ(r.Frequency, "1420.41");
    // 1420.406 shows as 1420.41. The speed from that shown value is -(1420.41 - 1420.406) /
    // 1420.406 x 299792.458 = -0.844, printed without its leading zero as -.84.
    EXPECT_EQ(r.Speed, "-.84");
    EXPECT_EQ(r.Level, ".84");
    r = mouseReadout(axis, axis.binAtMhz(1419.5), -3.5);
    EXPECT_EQ(r.Frequency, "1419.5");
    EXPECT_EQ(r.Speed, "191.22"); // -(1419.5 - 1420.406) / 1420.406 * 299792.458 = 191.2214
    EXPECT_EQ(r.Level, "-3.5");
    r = mouseReadout({2400000, 1000000000, 400, 32768}, 16384, 20);
    // Bin 16384 is the centre, 1000 MHz, plus the LO of 400.
    EXPECT_EQ(r.Frequency, "1400");
}

// The envelope the band explorer draws: per pixel column the lowest and
// highest bin in the order they come; cases worked out by hand.
TEST(EnvelopeTrace, HandMadeCases) {
    struct Case {
        const char* what;
        std::vector<float> level;
        int columns;
        std::vector<std::pair<int, float>> expected;
    };
    // Bin k goes to column k x columns / (n - 1): with 9 bins and 2 columns, bins 0-3 go to column
    // 0, 4-7 to column 1, and bin 8 to its own column 2. A column gives its lowest and highest in
    // bin order, or a single point when both are the same bin, as in the flat column 1. With 0
    // columns all five bins form one column: the low 1 at bin 1 and the high 5 at bin 4.
    const Case cases[] = {
        // 9 bins on 2 columns: bins 0-3, 4-7 and the right edge's bin 8.
        {"peak before dip", {1, 5, 0, 2, 3, 3, 3, 3, 7}, 2, {{1, 5}, {2, 0}, {4, 3}, {8, 7}}},
        {"dip before peak", {2, 0, 5, 1, 3, 3, 3, 3, 7}, 2, {{1, 0}, {2, 5}, {4, 3}, {8, 7}}},
        // Equal levels: the first of them.
        {"first of equals", {4, 1, 4, 1, 0, 0, 0, 0, 0}, 2, {{0, 4}, {1, 1}, {4, 0}, {8, 0}}},
        // 4 bins on 10 columns land in columns 0, 3, 6 and 10: one point each,
        // the columns between them give none.
        {"fewer bins than columns", {1, -2, 3, -4}, 10, {{0, 1}, {1, -2}, {2, 3}, {3, -4}}},
        {"one bin", {7}, 815, {{0, 7}}},
        {"no bins", {}, 815, {}},
        {"no columns: one column", {3, 1, 4, 1, 5}, 0, {{1, 1}, {4, 5}}},
    };
    for (const Case& c : cases) {
        std::vector<TracePoint> out{{99, 99}}; // replaced, not appended to
        envelopeTrace(c.level.data(), static_cast<int>(c.level.size()), c.columns, out);
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].Bin, c.expected[i].first) << c.what << " point " << i;
            EXPECT_EQ(out[i].Level, c.expected[i].second) << c.what << " point " << i;
        }
    }
}

// A 65,536-bin frame on the band explorer's 815 columns: single-bin spikes
// and dips anywhere survive at their bin and exact level, the points run in
// bin order, and there are at most two per column.
TEST(EnvelopeTrace, SingleBinSpikesSurvive) {
    constexpr int n = 65536, columns = 815;
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(20, 1);
    std::vector<float> level(n);
    for (float& v : level) v = noise(rng);
    const std::pair<int, float> spikes[] = {{0, 95.5f}, {1, -9.25f}, {40000, 80.125f}, {40001, -8.5f},
                                            {65534, 70.75f}, {65535, -7.0f}};
    for (auto [bin, v] : spikes) level[bin] = v;
    std::vector<TracePoint> out;
    envelopeTrace(level.data(), n, columns, out);
    // 816 columns, counting the right edge, with at most two points each.
    EXPECT_LE(out.size(), 2u * (columns + 1));
    for (size_t i = 1; i < out.size(); ++i) ASSERT_LT(out[i - 1].Bin, out[i].Bin);
    for (auto [bin, v] : spikes) {
        const auto it = std::find_if(out.begin(), out.end(), [bin = bin](const TracePoint& p) { return p.Bin == bin; });
        ASSERT_NE(it, out.end()) << "bin " << bin;
        EXPECT_EQ(it->Level, v) << "bin " << bin;
    }
    // Per column (k * 815 / 65535), its extremes as a plain scan finds them.
    std::map<int, std::pair<float, float>> extremes;
    for (int k = 0; k < n; ++k) {
        // The reference uses the same column rule as the hand-made cases.
        const int c = static_cast<int>(int64_t{k} * columns / (n - 1));
        auto [it, fresh] = extremes.try_emplace(c, level[k], level[k]);
        if (!fresh) it->second = {std::min(it->second.first, level[k]), std::max(it->second.second, level[k])};
    }
    std::map<int, std::pair<float, float>> got;
    for (const TracePoint& p : out) {
        const int c = static_cast<int>(int64_t{p.Bin} * columns / (n - 1));
        auto [it, fresh] = got.try_emplace(c, p.Level, p.Level);
        if (!fresh) it->second = {std::min(it->second.first, p.Level), std::max(it->second.second, p.Level)};
    }
    // Comparing each column's lowest and highest level, not the points themselves, leaves the
    // trace free to pick any bin among equal levels.
    EXPECT_EQ(got, extremes);
}
