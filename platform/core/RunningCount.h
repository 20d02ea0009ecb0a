#pragma once
// How many of something run now: counted up where each starts and down where
// it ends, on any thread, with a bounded wait until none runs.
#include <condition_variable>
#include <mutex>

namespace platform {

class RunningCount {
public:
    void enter();
    void leave();
    int running() const;
    // Waits at most timeoutMs until none runs; true when none does.
    bool waitForNone(int timeoutMs) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int running_ = 0;
};

} // namespace platform
