/*
 * A mutex-guarded counter paired with a condition variable: raise bumps it and wakes every waiter,
 * and waitPast sleeps until it moves.
 */
#include "ChangeCount.h"

#include <algorithm>

namespace platform {

uint64_t ChangeCount::value() const {
    std::lock_guard lock(mutex_);
    return count_;
}

void ChangeCount::raise() {
    {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    changed_.notify_all();
}

uint64_t ChangeCount::waitPast(uint64_t seen, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // The predicate is rechecked after spurious wakeups, and a negative timeout becomes 0.
    changed_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), [&] { return count_ != seen; });
    return count_;
}

} // namespace platform
