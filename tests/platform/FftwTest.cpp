#include "platform/core/Fftw.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::ComplexFft;

// Hand-made transforms of 8 points: an impulse gives all ones, a constant all
// in bin 0, and e^(2 pi i 3j/8) all in bin 3.
TEST(ComplexFft, ForwardTransformOfEightPoints) {
    ComplexFft fft(8);
    ASSERT_EQ(fft.size(), 8);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(fft.input()[j], std::complex<double>(0, 0)); // zeroed
    fft.input()[0] = 1;
    fft.execute();
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(std::abs(fft.output()[k] - std::complex<double>(1, 0)), 0, 1e-15);

    for (int j = 0; j < 8; ++j) fft.input()[j] = {2, -1};
    fft.execute();
    EXPECT_NEAR(std::abs(fft.output()[0] - std::complex<double>(16, -8)), 0, 1e-13);
    for (int k = 1; k < 8; ++k) EXPECT_NEAR(std::abs(fft.output()[k]), 0, 1e-13);

    for (int j = 0; j < 8; ++j) fft.input()[j] = std::polar(1.0, 2 * M_PI * 3 * j / 8);
    fft.execute();
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(std::abs(fft.output()[k]), k == 3 ? 8.0 : 0.0, 1e-13) << k;
}

TEST(ComplexFft, RefusesAnEmptyLength) { EXPECT_THROW(ComplexFft(0), std::bad_alloc); }

// Plans made and destroyed from several threads at once: the planner lock
// keeps FFTW's planner consistent (the sanitizer runs would report it).
TEST(ComplexFft, PlansFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<double> bin0(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &bin0] {
            for (int round = 0; round < 20; ++round) {
                ComplexFft fft(256 << (round % 4));
                for (int j = 0; j < fft.size(); ++j) fft.input()[j] = 1.0;
                fft.execute();
                if (round == 19) bin0[t] = fft.output()[0].real() / fft.size();
            }
        });
    for (auto& th : threads) th.join();
    for (double v : bin0) EXPECT_DOUBLE_EQ(v, 1.0);
}
