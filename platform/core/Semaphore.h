#pragma once
// Counting semaphore with a maximum count. A release that would lift the count
// above the maximum fails and changes nothing, as the system semaphores of the
// original do (std::binary_semaphore leaves that undefined).
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class CountingSemaphore {
public:
    static constexpr int32_t Infinite = -1;

    CountingSemaphore(int32_t initialCount, int32_t maximumCount);

    // Takes one count; waits at most timeoutMs (Infinite: no limit, 0: no
    // wait). Returns false on time-out.
    bool wait(int32_t timeoutMs = Infinite);

    // Gives back `count`; false (and no change) when that would pass the maximum.
    bool release(int32_t count = 1);

    int32_t count() const;
    int32_t maximum() const { return maximum_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable available_;
    int32_t count_;
    const int32_t maximum_;
};

} // namespace platform
