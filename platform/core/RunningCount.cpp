/*
 * Counts running work under a mutex; leave wakes waiters after unlocking, and waitForNone checks
 * the count at once when the time-out is zero or negative.
 */
#include "RunningCount.h"

#include <algorithm>
#include <chrono>

namespace platform {

void RunningCount::enter() {
    std::lock_guard lock(mutex_);
    ++running_;
}

void RunningCount::leave() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    changed_.notify_all();
}

int RunningCount::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool RunningCount::waitForNone(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), [this] { return running_ == 0; });
}

} // namespace platform
