#pragma once
// The one way a worker thread calls the UI thread. Both kinds of call go
// through a UiMailbox (so ThreadSanitizer sees the hand-over) and both give
// up once the caller's stop is raised, so that the UI thread may raise a stop
// and then wait for the worker's end without a deadlock:
//  - Call() waits until the UI thread has run the work (a worker that shows
//    a point before it reads the next one);
//  - Queue() returns at once (a failure report, a finished check).
// Copies share one state: Cancel() on any copy stops them all.
#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class UiMailbox;

class UiCaller {
public:
    using Post = std::function<void(std::function<void()>)>;

    // Calls go to `mailbox`, which must outlive every call still queued;
    // `stopped` (any thread) tells that the worker is stopping.
    UiCaller(UiMailbox& mailbox, std::function<bool()> stopped = {});
    // Windows post through platform::guardedPost (Guard.h), so that an
    // exception on the UI thread is reported there and never reaches Qt.
    UiCaller(Post post, std::function<bool()> stopped = {});

    // The waiting call: `work` runs on the UI thread while the caller waits.
    // Once a stop is raised before the work has begun, the caller stops
    // waiting and the work never runs. True when it ran.
    bool Call(std::function<void()> work) const;
    // The non-waiting call: `work` runs later on the UI thread, unless a stop
    // or Cancel() came first.
    void Queue(std::function<void()> work) const;
    // No call of this caller runs any more (any thread; a new run begins, the
    // owner goes away).
    void Cancel() const;
    bool Stopping() const { return shared_->stopping(); }

private:
    struct Shared {
        Post post;
        std::function<bool()> stopped;
        std::atomic<bool> cancelled{false};
        bool stopping() const { return cancelled.load() || (stopped && stopped()); }
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace platform
