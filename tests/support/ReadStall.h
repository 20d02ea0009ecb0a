#pragma once
// The receiver's reads hang (a stalled USB transfer) until release() or the
// end of the scope, so no capture thread is left in a read on any way out of
// a test. releaseAfter() adds a last resort: a step that would wait for the
// read for good is then held up only that long, and timedOut() tells that it
// was.
#include "platform/core/SyntheticReceiver.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

class ReadStall {
public:
    explicit ReadStall(platform::SyntheticReceiver& receiver) : receiver_(receiver) { receiver_.setStalled(true); }
    ~ReadStall() { release(); }
    ReadStall(const ReadStall&) = delete;
    ReadStall& operator=(const ReadStall&) = delete;

    void releaseAfter(std::chrono::milliseconds bound) {
        if (watchdog_.joinable()) return;
        watchdog_ = std::thread([this, bound] {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, bound, [this] { return released_; })) {
                timedOut_ = true;
                receiver_.setStalled(false);
            }
        });
    }
    bool timedOut() {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        ended_.notify_all();
        if (watchdog_.joinable()) watchdog_.join();
        receiver_.setStalled(false);
    }

private:
    platform::SyntheticReceiver& receiver_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool released_ = false;  // guarded by mutex_
    bool timedOut_ = false;  // guarded by mutex_
    std::thread watchdog_;
};

} // namespace testsupport
