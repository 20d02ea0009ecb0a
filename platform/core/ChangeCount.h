#pragma once
// A count that one side raises when something has changed and another side
// waits on, instead of polling for the change. Any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class ChangeCount {
public:
    uint64_t value() const;
    // One more change; wakes every waiter.
    void raise();
    // Waits until the count is no longer `seen`, at most timeoutMs; returns
    // the count then (still `seen` on time-out).
    uint64_t waitPast(uint64_t seen, int timeoutMs) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    uint64_t count_ = 0;
};

} // namespace platform
