#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"
#include "platform/core/WorkerThread.h"
#include "support/EndsWithin.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A worker whose loop runs until its flag is raised.
struct FlagWorker {
    std::atomic<bool> stop{false};
    std::atomic<bool>* destroyed = nullptr;
    platform::WorkerThread thread;
    void Start() {
        thread.Start([this] {
            while (!stop) std::this_thread::sleep_for(1ms);
        });
    }
    bool Finished() const { return thread.Finished(); }
    bool WaitFor(int ms) { return thread.WaitFor(ms); }
    ~FlagWorker() {
        thread.Join();
        if (destroyed) *destroyed = true;
    }
};

// Runs the test thread's events (it plays the UI thread) until `done`.
template <typename Pred>
bool pumpUntil(Pred done) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

} // namespace

TEST(WorkerThread, BoundedWaitThenFinishedOnceTheLoopEnds) {
    FlagWorker w;
    EXPECT_TRUE(w.WaitFor(0)); // never started: nothing to wait for
    w.Start();
    EXPECT_FALSE(w.WaitFor(20));
    EXPECT_FALSE(w.Finished());
    w.stop = true;
    EXPECT_TRUE(w.WaitFor(10000));
    EXPECT_TRUE(w.Finished());
}

// As std::jthread: destroying a shell whose loop still runs raises the
// worker's stop before the join, so a forgotten stop cannot hang its owner; a
// loop that ended raises nothing (a parked worker reaped later must not stop a
// newer one that shares its flag).
TEST(WorkerThread, DestructionRaisesTheStopOfARunningLoopOnly) {
    std::atomic<bool> stop{false};
    std::atomic<int> raised{0};
    auto loop = [&stop] {
        while (!stop) std::this_thread::sleep_for(1ms);
    };
    auto raise = [&] {
        ++raised;
        stop = true;
    };

    auto running = std::make_unique<platform::WorkerThread>();
    running->Start(loop, raise);
    // Without the stop in the destructor the loop is ended by the release,
    // so the test fails instead of hanging.
    EXPECT_TRUE(testsupport::endsWithin(30s, [&] { running.reset(); }, [&] { stop = true; }));
    EXPECT_EQ(raised.load(), 1);

    auto done = std::make_unique<platform::WorkerThread>();
    done->Start(loop, raise); // stop is up: the loop ends at once
    ASSERT_TRUE(done->WaitFor(10000));
    done.reset();
    EXPECT_EQ(raised.load(), 1);
}

// A worker that outlasts its bound is parked, alive, until its loop ends.
TEST(WorkerPark, KeepsALateWorkerAliveUntilItEnds) {
    platform::WorkerPark park;
    std::atomic<bool> destroyed{false};
    auto w = std::make_unique<FlagWorker>();
    w->destroyed = &destroyed;
    w->Start();
    FlagWorker* raw = w.get();
    park.Keep(std::move(w));
    EXPECT_EQ(park.Running(), 1);
    EXPECT_FALSE(park.WaitFor(20));
    EXPECT_FALSE(destroyed);
    raw->stop = true;
    EXPECT_TRUE(park.WaitFor(10000));
    EXPECT_EQ(park.Running(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(UiCaller, WaitingCallRunsOnTheUiThreadAndQueuedCallsKeepTheirOrder) {
    platform::UiMailbox mailbox;
    platform::UiCaller ui(mailbox);
    const std::thread::id uiThread = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<bool> onUi{false}, returned{false}, result{false};
    std::thread worker([&] {
        ui.Queue([&] { order.push_back(1); });
        result = ui.Call([&] {
            onUi = std::this_thread::get_id() == uiThread;
            order.push_back(2);
        });
        returned = true;
    });
    const bool served = pumpUntil([&] { return returned.load(); });
    if (!served) ui.Cancel(); // releases the worker, so the test fails instead of hanging
    worker.join();
    ASSERT_TRUE(served);
    EXPECT_TRUE(result);
    EXPECT_TRUE(onUi);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The UI thread raises the stop while a worker waits for it: the worker gives
// up, and neither its waiting call nor its queued one ever runs.
TEST(UiCaller, StopReleasesAWaitingWorkerAndDropsItsCalls) {
    platform::UiMailbox mailbox;
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    platform::UiCaller ui(
        [&](std::function<void()> call) {
            mailbox.post(std::move(call));
            ++posted;
        },
        [&] { return stop.load(); });
    std::atomic<bool> ran{false}, result{true};
    std::thread worker([&] {
        ui.Queue([&] { ran = true; });
        result = ui.Call([&] { ran = true; });
    });
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (posted.load() < 2 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    stop = true;
    worker.join(); // no events ran: only the stop can release it
    EXPECT_FALSE(result);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ui.Call([&] { ran = true; }));
}

TEST(UiCaller, CancelOnOneCopyStopsEveryCopy) {
    platform::UiMailbox mailbox;
    platform::UiCaller ui(mailbox);
    const platform::UiCaller copy = ui;
    std::atomic<bool> ran{false};
    copy.Queue([&] { ran = true; });
    ui.Cancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(copy.Stopping());
}
