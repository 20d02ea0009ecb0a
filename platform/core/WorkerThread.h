#pragma once
// The one shell of a worker thread: started once, waited for with a bound,
// joined when its owner goes. A worker object (capture, plot, FFT, audio,
// update check, and the scan workers) holds one WorkerThread and gives it
// its loop; the loop itself checks the worker's stop flags.
//
// As std::jthread does, the destructor raises the worker's stop (handed to
// Start) before it joins, when the loop still runs: an owner that forgot its
// stop, or a test that left early on a failed assertion, cannot hang on the
// join. A loop that has ended raises nothing, so a parked worker reaped later
// never stops a newer worker that shares its flags.
//
// The one policy for a thread that does not end in time: its owner hands the
// whole worker object to a WorkerPark, which keeps it (and whatever its loop
// uses) alive until the loop ends, and joins it then. The owner goes on and
// counts parked workers as running until they have ended.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread(); // raises the stop when the loop still runs, then joins
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work` on a new thread; does nothing when started already.
    // `raiseStop` raises the flag that ends `work`; the destructor calls it
    // (on the destroying thread) when the work still runs. Throws
    // std::system_error when no thread can be made.
    void Start(std::function<void()> work, std::function<void()> raiseStop = {});
    bool Started() const { return thread_.joinable(); }
    // True once the work has returned.
    bool Finished() const { return finished_.load(); }
    // Waits at most timeoutMs for the work to end; true when it has ended or
    // was never started.
    bool WaitFor(int timeoutMs);
    // Waits without bound; safe to call more than once.
    void Join();

private:
    std::function<void()> raiseStop_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
};

// Workers whose thread did not end within their owner's bound. Parked
// workers that have ended are dropped on every Keep() and Running() call;
// the park's destruction joins the rest.
class WorkerPark {
public:
    template <typename Worker>
    void Keep(std::unique_ptr<Worker> worker) {
        if (!worker) return;
        Worker* raw = worker.get();
        keep(std::shared_ptr<void>(std::move(worker)), [raw] { return raw->Finished(); },
             [raw](int ms) { return raw->WaitFor(ms); });
    }
    // Parked workers whose thread still runs.
    int Running();
    // Waits at most timeoutMs in all for the parked workers; true when none
    // runs any more.
    bool WaitFor(int timeoutMs);
    void Clear() { parked_.clear(); }

private:
    struct Parked {
        std::shared_ptr<void> worker;
        std::function<bool()> finished;
        std::function<bool(int)> waitFor;
    };
    void keep(std::shared_ptr<void> worker, std::function<bool()> finished, std::function<bool(int)> waitFor);
    void reap();
    std::vector<Parked> parked_;
};

} // namespace platform
