#include "platform/core/BusyDelay.h"
#include "platform/core/HoldBackAccount.h"
#include "support/HoldBack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

using platform::HoldBackAccount;
using platform::ThreadSchedule;

namespace {

constexpr int Watched = 77;

// One look of the pulse: when (ms), its own wait so far (ms; none: not
// known), and the watched thread's figure (ms; none: not known) and whether
// it wants a processor.
struct Look {
    int64_t atMs;
    std::optional<int64_t> ownWaitMs = 0;
    std::optional<int64_t> watchedWaitMs = 0;
    bool wants = false;
};

HoldBackAccount::Share run(HoldBackAccount& account, const std::vector<Look>& looks, int64_t fromMs, int64_t toMs) {
    account.watch(Watched);
    const int pulse = account.beginPulse();
    const auto us = [](std::optional<int64_t> ms) { return ms ? std::optional<int64_t>(*ms * 1000) : std::nullopt; };
    for (const Look& l : looks)
        account.look(pulse, l.atMs * 1000, us(l.ownWaitMs), ThreadSchedule{us(l.watchedWaitMs), l.wants});
    return account.during(fromMs * 1000, toMs * 1000);
}

// Looks every `stepMs` from `fromMs` up to `toMs`, the figures as given.
void every(std::vector<Look>& looks, int64_t stepMs, int64_t fromMs, int64_t toMs, Look figures = {}) {
    for (int64_t t = fromMs; t <= toMs; t += stepMs) {
        figures.atMs = t;
        looks.push_back(figures);
    }
}

} // namespace

// The pulse looks every PulseMs (20 ms). A gap between its looks that
// neither its sleep nor its own wait for a processor explains is the whole
// station not running; its own wait is a busy computer, not a stop; where
// the system keeps no waits, the gap is held back either way. A lateness
// below 20 ms is a sleep's.
TEST(HoldBackAccount, AGapInThePulseThatItsOwnWaitDoesNotExplainIsTheStationStopped) {
    constexpr int64_t P = platform::PulseMs;
    struct Case {
        const char* what;
        int64_t lateMs;
        std::optional<int64_t> ownWaitInGapMs;
        int64_t stationMs;
    };
    const Case cases[] = {
        {"stopped 300 ms", 300, 0, 300},
        {"waited 300 ms for a processor", 300, 300, 0},
        {"stopped 200 ms and waited 100 ms", 300, 100, 200},
        {"the system keeps no waits", 300, std::nullopt, 300},
        {"a sleep 15 ms late", 15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldBackAccount account;
        std::vector<Look> looks;
        const bool known = c.ownWaitInGapMs.has_value();
        every(looks, P, 0, 1000, Look{0, known ? std::optional<int64_t>(5) : std::nullopt});
        const int64_t back = looks.back().atMs + P + c.lateMs;
        looks.push_back({back, known ? std::optional<int64_t>(5 + *c.ownWaitInGapMs) : std::nullopt});
        every(looks, P, back + P, 3000, Look{0, looks.back().ownWaitMs});
        const HoldBackAccount::Share share = run(account, looks, 0, 4000);
        EXPECT_EQ(share.spanUs, looks.back().atMs * 1000); // up to the last look
        EXPECT_EQ(share.stationUs, c.stationMs * 1000);
        EXPECT_EQ(share.watchedUs, 0);
        EXPECT_EQ(share.ownUs(), share.spanUs - c.stationMs * 1000);
    }
}

// The watched thread (the capture thread) waits for a processor from 1 s to
// 1.5 s. Linux shows its figure unchanged until it runs again, then grown by
// the whole wait; meanwhile it wants a processor at every look. Either way
// the account holds the wait once, not twice; a stand-in that grows the
// figure as the wait goes on gives the same. Where the system keeps no
// figure, the looks that find it wanting one count.
TEST(HoldBackAccount, TheWatchedThreadsWaitForAProcessorIsCountedOnce) {
    struct Case {
        const char* what;
        bool figureAtTheEnd, figureAsItGoes, figureKnown;
        int64_t watchedMs;
    };
    const Case cases[] = {
        {"as Linux shows it", true, false, true, 500},
        {"a figure that grows as it waits", false, true, true, 500},
        {"no figure", false, false, false, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldBackAccount account;
        std::vector<Look> looks;
        for (int64_t t = 0; t <= 3000; t += 10) {
            const bool wants = t > 1000 && t < 1500;
            int64_t figure = 0;
            if (c.figureAsItGoes) figure = std::clamp<int64_t>(t - 1000, 0, 500);
            if (c.figureAtTheEnd && t >= 1500) figure = 500;
            looks.push_back({t, 0, c.figureKnown ? std::optional<int64_t>(figure) : std::nullopt, wants});
        }
        const HoldBackAccount::Share all = run(account, looks, 0, 3000);
        EXPECT_EQ(all.stationUs, 0);
        EXPECT_EQ(all.watchedUs, c.watchedMs * 1000);
        // Nothing of it before or after.
        EXPECT_EQ(account.during(0, 1000000).watchedUs, 0);
        EXPECT_EQ(account.during(1500000, 3000000).watchedUs, 0);
    }
}

// While the pulse runs, a span is accounted for only up to its last look:
// the next look may find the station stopped until then. Within a gap the
// held-back time is spread on the line between the looks either side. Once
// the pulse has ended, every span counts whole.
TEST(HoldBackAccount, ASpanIsAccountedForUpToThePulsesLastLook) {
    constexpr int64_t P = platform::PulseMs;
    HoldBackAccount account;
    std::vector<Look> looks;
    every(looks, P, 0, 1000);
    looks.push_back({1000 + P + 400}); // stopped 400 ms
    every(looks, P, 1000 + 2 * P + 400, 2000);
    const int64_t lastMs = looks.back().atMs;
    const HoldBackAccount::Share share = run(account, looks, 500, 5000);
    EXPECT_EQ(share.spanUs, (lastMs - 500) * 1000);
    EXPECT_EQ(share.stationUs, 400000);
    EXPECT_FALSE(account.settledThrough(lastMs * 1000 + 1));
    EXPECT_TRUE(account.settledThrough(lastMs * 1000));
    // Half the gap's span: half its stop.
    EXPECT_EQ(account.during(1000000, (1000 + (P + 400) / 2) * 1000).stationUs, 200000);
    account.endPulse(1);
    EXPECT_TRUE(account.settledThrough(9000000));
    const HoldBackAccount::Share after = account.during(500000, 5000000);
    EXPECT_EQ(after.spanUs, 4500000);
    EXPECT_EQ(after.stationUs, 400000);
    // Without a pulse, nothing is held back.
    HoldBackAccount none;
    EXPECT_EQ(none.during(0, 1000000).ownUs(), 1000000);
}

// The real pulse finds the whole process stopped (SIGSTOP, then SIGCONT
// 300 ms later from a helper process): its own figure shows no wait, so the
// gap is the station's, not a busy computer's.
TEST(HoldBackAccount, TheRealPulseFindsTheProcessStopped) {
    HoldBackAccount account;
    platform::HoldBackPulse pulse(account);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int64_t fromUs = platform::SteadyMicroseconds();
    ASSERT_TRUE(testsupport::holdBackThisProcess(300));
    const int64_t toUs = platform::SteadyMicroseconds();
    while (!account.settledThrough(toUs)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const HoldBackAccount::Share share = account.during(fromUs, toUs);
    EXPECT_EQ(share.spanUs, toUs - fromUs);
    EXPECT_GE(share.stationUs, 250000);
    EXPECT_LE(share.stationUs, 400000);
    // What is left is the helper's start and end around the stop.
    EXPECT_LT(share.ownUs(), share.spanUs - 250000);
}
