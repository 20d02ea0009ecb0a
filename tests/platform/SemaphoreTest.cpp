/*
 * Tests the counting semaphore's maximum and its wake-up of a blocked waiter, and the change
 * counter's wait for a value past one already seen. WorkerThread supplies the second thread that
 * blocks while the test thread releases or raises.
 */
#include "platform/core/ChangeCount.h"
#include "platform/core/Semaphore.h"
#include "platform/core/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>

using platform::CountingSemaphore;

// The semaphore starts at count 1 with maximum 1, so a release at the maximum returns false and
// leaves the count alone. A release of 0 also returns false.
TEST(Semaphore, ReleaseAboveMaximumFailsAndChangesNothing) {
    CountingSemaphore s(1, 1);
    EXPECT_FALSE(s.release());
    EXPECT_EQ(s.count(), 1);
    EXPECT_TRUE(s.wait(0));
    EXPECT_EQ(s.count(), 0);
    EXPECT_FALSE(s.wait(0)); // time-out 0 on an empty semaphore
    EXPECT_TRUE(s.release());
    EXPECT_FALSE(s.release(1));
    EXPECT_FALSE(s.release(0));
}

TEST(Semaphore, WaiterWakesOnRelease) {
    CountingSemaphore s(0, 1);
    std::atomic<bool> got{false};
    platform::WorkerThread t;
    t.Start([&] { got = s.wait(); });
    EXPECT_TRUE(s.release());
    t.Join();
    EXPECT_TRUE(got);
    EXPECT_EQ(s.count(), 0);
}

TEST(ChangeCount, WaiterWakesOnARaiseAndTimesOutWithoutOne) {
    platform::ChangeCount c;
    const uint64_t seen = c.value();
    EXPECT_EQ(c.waitPast(seen, 0), seen);
    EXPECT_EQ(c.waitPast(seen, 20), seen); // nobody raised it
    std::atomic<uint64_t> got{seen};
    platform::WorkerThread t;
    // The long time-out only bounds a broken counter; the raise ends the wait, which returns the
    // raised value seen + 1.
    t.Start([&] { got = c.waitPast(seen, 60000); });
    c.raise();
    t.Join();
    EXPECT_EQ(got.load(), seen + 1);
    // A raise before the wait is not lost.
    c.raise();
    // The value is already past seen + 1, so the wait returns at once.
    EXPECT_EQ(c.waitPast(seen + 1, 60000), seen + 2);
}
