#pragma once
// The receiver's reads hang (a stalled USB transfer) until release() or the
// end of the scope, so no capture thread is left in a read on any way out of
// a test. releaseAfter() adds a last resort: a step that would wait for the
// read for good is then held up only that long, and timedOut() tells that it
// was.
#include "platform/core/SyntheticReceiver.h"
#include "platform/core/WorkerThread.h"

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
        watchdog_.Start(
            [this, bound] {
                std::unique_lock lock(mutex_);
                if (!ended_.wait_for(lock, bound, [this] { return released_; })) {
                    timedOut_ = true;
                    receiver_.setStalled(false);
                }
            },
            [this] { endWatch(); });
    }
    // Until a read stands in the stall, at most `bound`; true once one does.
    bool waitForRead(std::chrono::milliseconds bound = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (receiver_.stalledReads() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return receiver_.stalledReads() > 0;
    }
    bool timedOut() {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }
    void release() {
        endWatch();
        watchdog_.Join();
        receiver_.setStalled(false);
    }

private:
    void endWatch() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        ended_.notify_all();
    }

    platform::SyntheticReceiver& receiver_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool released_ = false;  // guarded by mutex_
    bool timedOut_ = false;  // guarded by mutex_
    platform::WorkerThread watchdog_; // last: joined before the rest goes
};

} // namespace testsupport
