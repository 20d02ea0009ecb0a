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

void BusyDelay(int32_t milliseconds) {
    const int64_t end = MillisecondClock() + milliseconds;
    while (MillisecondClock() < end) {
    }
}

} // namespace platform
