/*
 * Counting semaphore on a mutex and condition variable: wait takes one count, blocking without
 * limit on a negative time-out, and release adds counts and wakes all waiters.
 */
#include "Semaphore.h"

#include <chrono>

namespace platform {

CountingSemaphore::CountingSemaphore(int32_t initialCount, int32_t maximumCount)
    : count_(initialCount), maximum_(maximumCount) {}

bool CountingSemaphore::wait(int32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return count_ > 0; };
    if (timeoutMs < 0) {
        available_.wait(lock, ready);
    } else if (!available_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return false;
    }
    --count_;
    return true;
}

bool CountingSemaphore::release(int32_t count) {
    {
        std::lock_guard lock(mutex_);
        // Written as a subtraction so the check cannot overflow; e.g. maximum 3, count 2, release
        // 2: 2 > 1, so the release is refused.
        if (count <= 0 || count_ > maximum_ - count) return false;
        count_ += count;
    }
    available_.notify_all();
    return true;
}

int32_t CountingSemaphore::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

} // namespace platform
