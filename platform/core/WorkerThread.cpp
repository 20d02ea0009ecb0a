/*
 * Runs a worker's loop on its own thread and lets the owner wait for it with a bound, join it, or
 * park it. A Finish guard sets finished_ under the mutex and notifies ended_ however the work
 * returns, and WaitFor waits on that. The destructor raises the stop only while the work still
 * runs, then joins. WorkerPark owns parked workers through type-erased pointers and drops each one
 * whose Finished test is true.
 */
#include "WorkerThread.h"

#include <algorithm>
#include <chrono>

namespace platform {

WorkerThread::~WorkerThread() {
    // When the worker's own thread destroys its owner, no stop is raised.
    if (thread_.joinable() && !finished_ && raiseStop_ && thread_.get_id() != std::this_thread::get_id())
        raiseStop_();
    Join();
}

void WorkerThread::Start(std::function<void()> work, std::function<void()> raiseStop) {
    if (thread_.joinable()) return;
    finished_ = false;
    raiseStop_ = std::move(raiseStop);
    thread_ = std::thread([this, work = std::move(work)] {
        struct Finish {
            WorkerThread& w;
            ~Finish() {
                {
                    // finished_ is set under the mutex, so a WaitFor between its predicate test
                    // and its wait cannot miss the notify.
                    std::lock_guard lock(w.mutex_);
                    w.finished_ = true;
                }
                w.ended_.notify_all();
            }
        } finish{*this};
        work();
    });
}

bool WorkerThread::WaitFor(int timeoutMs) {
    if (!thread_.joinable()) return true;
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                           [this] { return finished_.load(); });
}

void WorkerThread::Join() {
    if (!thread_.joinable()) return;
    // A worker whose last act drops its own owner cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void WorkerPark::keep(std::shared_ptr<void> worker, std::function<bool()> finished,
                      std::function<bool(int)> waitFor) {
    reap();
    parked_.push_back({std::move(worker), std::move(finished), std::move(waitFor)});
}

bool WorkerPark::WaitFor(int timeoutMs) {
    // One deadline serves all parked workers: each gets what is left, and later ones may get 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (const Parked& p : parked_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        p.waitFor(static_cast<int>(std::max<int64_t>(0, left.count())));
    }
    return Running() == 0;
}

void WorkerPark::reap() {
    std::erase_if(parked_, [](const Parked& p) { return p.finished(); });
}

int WorkerPark::Running() {
    reap();
    return static_cast<int>(parked_.size());
}

} // namespace platform
