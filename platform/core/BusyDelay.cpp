/*
 * Reads the monotonic clock two ways: milliseconds since programStart, taken once at static
 * initialisation, and raw microseconds from steady_clock's epoch; BusyDelay spins on the first.
 */
#include "BusyDelay.h"

#include <chrono>

namespace platform {

namespace {
const auto programStart = std::chrono::steady_clock::now();
}

int64_t MillisecondClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - programStart)
        .count();
}

int64_t SteadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BusyDelay(int32_t milliseconds) {
    // A negative count puts end in the past, so the loop never runs.
    const int64_t end = MillisecondClock() + milliseconds;
    while (MillisecondClock() < end) {
    }
}

} // namespace platform
