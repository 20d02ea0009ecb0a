#include "platform/core/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::CountingSemaphore;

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
    std::thread t([&] { got = s.wait(); });
    EXPECT_TRUE(s.release());
    t.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(s.count(), 0);
}
