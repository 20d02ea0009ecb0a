#include "platform/core/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

using platform::TTimer;

namespace {
// Runs events until `done`; the bound only keeps a broken timer from hanging
// the test, so it is far beyond what a loaded machine needs.
void processUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

TEST(Timer, ZeroIntervalStandsAndPositiveRuns) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_FALSE(timer.running());
    timer.setInterval(5);
    EXPECT_TRUE(timer.running());
    processUntil([&] { return ticks >= 2; });
    EXPECT_GE(ticks, 2);
    timer.setInterval(0);
    EXPECT_FALSE(timer.running());
    int before = ticks;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ticks, before);
}

TEST(Timer, SameIntervalDoesNotRestart) {
    TTimer timer;
    timer.setInterval(1000);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 120) {
    }
    int remainingBefore = timer.remainingTime();
    timer.setInterval(1000); // no restart: the time left keeps running down
    EXPECT_LE(timer.remainingTime(), remainingBefore);
    EXPECT_LT(timer.remainingTime(), 950);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    timer.setInterval(900); // a different interval restarts
    const int left = timer.remainingTime();
    EXPECT_GE(left, 900 - sinceRestart.elapsed() - 1); // however long this thread was held back
}

TEST(Timer, IntervalFromWorkerThreadIsForwarded) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    std::thread worker([&] { timer.setInterval(5); });
    worker.join();
    processUntil([&] { return ticks >= 1; });
    EXPECT_EQ(timer.interval(), 5);
    EXPECT_GE(ticks, 1);
    std::thread stopper([&] { timer.setInterval(0); });
    stopper.join();
    processUntil([&] { return !timer.running(); });
    EXPECT_FALSE(timer.running());
}
