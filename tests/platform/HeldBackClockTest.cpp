#include "platform/core/HeldBackClock.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Looks 50 ms apart from `fromMs` (excluded) to `toMs`, appended to `looks`.
std::vector<long long> every50(std::vector<long long> looks, long long fromMs, long long toMs) {
    for (long long t = fromMs + 50; t <= toMs; t += 50) looks.push_back(t);
    return looks;
}

std::vector<long long> concat(std::initializer_list<std::vector<long long>> parts) {
    std::vector<long long> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

// The time between looks counts; a gap of more than 100 ms between two
// looks (the watcher held back) is left out whole, the time on either side
// kept; a restart counts from zero.
TEST(HeldBackClock, CountsTheTimeBetweenLooksLeavingOutOnlyTheHeldBackGaps) {
    struct Case {
        const char* what;
        std::vector<long long> looksMs; // after the start at 0
        long long countedMs, heldBackMs;
    };
    const Case cases[] = {
        {"looks every 50 ms", every50({}, 0, 200), 200, 0},
        {"a gap of exactly 100 ms counts", {50, 150, 200}, 200, 0},
        {"a gap of 101 ms is held back", {50, 151, 201}, 100, 101},
        // The reader suspended 2.5 s at 1 s: 3 s are counted at 5,550 ms.
        {"1 s, held back 2.55 s, 2 s", every50(every50({}, 0, 1000), 3550 - 50, 5550), 3000, 2550},
        {"held back 0.3 s every 1.5 s",
         concat({every50({}, 0, 1200), every50({}, 1500 - 50, 2700), every50({}, 3000 - 50, 4200)}), 3600, 600},
        {"a look back in time counts nothing", {50, 40, 90}, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::HeldBackClock clock(0);
        for (const long long t : c.looksMs) clock.look(t);
        EXPECT_EQ(clock.countedMs(), c.countedMs);
        EXPECT_EQ(clock.heldBackMs(), c.heldBackMs);
        const long long last = c.looksMs.back();
        clock.restart(last);
        EXPECT_EQ(clock.countedMs(), 0);
        EXPECT_EQ(clock.heldBackMs(), 0);
        EXPECT_EQ(clock.look(last + 30), 30);
    }
}
