#pragma once
// FFTW 3 behind a small owner: a complex double forward transform of n points
// with its two buffers, planned with FFTW_ESTIMATE (no trial runs). FFTW's
// planner is not thread-safe, so every plan is made and destroyed under one
// process-wide mutex; executing a plan needs no lock.
#include <fftw3.h>

#include <complex>
#include <mutex>

namespace platform {

// Held by whoever makes or destroys an FFTW plan anywhere in the process.
std::mutex& fftwPlannerMutex();

class ComplexFft {
public:
    // Allocates both buffers (input zeroed) and plans the transform; throws
    // std::bad_alloc when FFTW cannot allocate or plan.
    explicit ComplexFft(int points);
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    int size() const { return points_; }
    std::complex<double>* input() { return reinterpret_cast<std::complex<double>*>(input_); }
    const std::complex<double>* output() const { return reinterpret_cast<const std::complex<double>*>(output_); }
    // Forward transform, unnormalised: output[k] = sum_j input[j] e^(-2 pi i jk/n).
    void execute() { fftw_execute(plan_); }

private:
    void release();

    int points_;
    fftw_complex* input_ = nullptr;
    fftw_complex* output_ = nullptr;
    fftw_plan plan_ = nullptr;
};

} // namespace platform
