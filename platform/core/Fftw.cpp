/*
 * Owns one FFTW forward plan and its two FFTW-allocated buffers. The constructor allocates both,
 * zeroes the input and plans under the shared planner mutex; release() undoes all of it, whether
 * it runs from the destructor or from a failed constructor.
 */
#include "Fftw.h"

#include <cstring>
#include <new>

namespace platform {

std::mutex& fftwPlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

ComplexFft::ComplexFft(int points) : points_(points) {
    // A size of zero or less is refused as an allocation failure before any FFTW call.
    if (points <= 0) throw std::bad_alloc();
    const size_t bytes = sizeof(fftw_complex) * static_cast<size_t>(points);
    input_ = static_cast<fftw_complex*>(fftw_malloc(bytes));
    output_ = static_cast<fftw_complex*>(fftw_malloc(bytes));
    if (input_ && output_) {
        std::memset(input_, 0, bytes);
        std::lock_guard lock(fftwPlannerMutex());
        plan_ = fftw_plan_dft_1d(points, input_, output_, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    // Also reached when either allocation failed, since plan_ then stays null; release() frees
    // whichever buffer exists.
    if (!plan_) {
        release();
        throw std::bad_alloc();
    }
}

ComplexFft::~ComplexFft() { release(); }

void ComplexFft::release() {
    if (plan_) {
        std::lock_guard lock(fftwPlannerMutex());
        fftw_destroy_plan(plan_);
        plan_ = nullptr;
    }
    fftw_free(output_);
    fftw_free(input_);
    output_ = input_ = nullptr;
}

} // namespace platform
