/*
 * Checks that BusyDelay returns at once for zero or negative milliseconds and never before the
 * requested 1, 10 or 30 ms.
 */
#include "platform/core/BusyDelay.h"

#include <gtest/gtest.h>

using platform::BusyDelay;
using platform::MillisecondClock;

TEST(BusyDelay, ZeroAndNegativeReturnAtOnce) {
    int64_t start = MillisecondClock();
    BusyDelay(0);
    BusyDelay(-100);
    EXPECT_LT(MillisecondClock() - start, 50);
}

TEST(BusyDelay, NeverReturnsEarly) {
    for (int ms : {1, 10, 30}) {
        int64_t start = MillisecondClock();
        BusyDelay(ms);
        EXPECT_GE(MillisecondClock() - start, ms);
    }
}
