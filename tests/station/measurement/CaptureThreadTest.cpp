#include "platform/core/BusyDelay.h"
#include "platform/core/ProcessorWait.h"
#include "platform/core/Services.h"
#include "platform/core/SyntheticReceiver.h"
#include "platform/core/WorkerThread.h"
#include "support/ReadStall.h"
#include "station/measurement/CaptureThread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

using platform::SyntheticReceiver;
using station::CaptureFailure;
using station::MyCaptureThread;

namespace {

struct Capture : ::testing::Test {
    station::StationState state;
    std::shared_ptr<SyntheticReceiver> rx =
        std::make_shared<SyntheticReceiver>(std::vector<platform::SyntheticDeviceInfo>{{"Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "1"}});
    std::mutex mutex;
    std::optional<CaptureFailure> failure;

    Capture() {
        state.SampleRate = 2400000;
        state.CenterFrequency = 1420000000;
        state.TunerGain = 300;
    }
    std::unique_ptr<MyCaptureThread> start() {
        auto t = std::make_unique<MyCaptureThread>(state, rx, [this](const CaptureFailure& f) {
            std::lock_guard lock(mutex);
            failure = f;
        });
        t->Start();
        return t;
    }
    // The receiver's next read hangs for `ms`; `beforeRelease` runs at its
    // end. Returns a moment after the read began (0: no read came).
    int64_t stallRead(int ms, const std::function<void()>& beforeRelease) {
        testsupport::ReadStall stall(*rx);
        if (!stall.waitForRead()) {
            ADD_FAILURE() << "no read came into the stall";
            return 0;
        }
        const int64_t stalledUs = platform::SteadyMicroseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        beforeRelease();
        return stalledUs;
    }
    void waitForBlocks(const MyCaptureThread& t, uint64_t n) {
        for (int i = 0; i < 2000 && t.BlocksRead() < n && !t.Finished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace

TEST_F(Capture, ReadsBlocksAndFollowsFrequencyAndGain) {
    rx->setSampleSource(SyntheticReceiver::constantPair(10, 250));
    auto t = start();
    waitForBlocks(*t, 2);
    EXPECT_EQ(rx->lastTuning().sampleRate, 2400000u);
    EXPECT_EQ(rx->lastTuning().centerFrequencyHz, 1420000000u);
    state.CenterFrequency = 1300000000;
    state.TunerGain = 400;
    state.SampleRate = 300000; // fixed for the life of the thread
    const uint64_t seen = t->BlocksRead();
    waitForBlocks(*t, seen + 2);
    EXPECT_EQ(rx->lastTuning().centerFrequencyHz, 1300000000u);
    EXPECT_EQ(rx->lastTuning().gainTenthsDb, 400);
    EXPECT_EQ(rx->lastTuning().sampleRate, 2400000u);
    std::array<uint8_t, station::CaptureBufferBytes> copy{};
    station::CaptureBlockTime time;
    ASSERT_TRUE(state.copyCaptureBufferIfWritten(copy.data(), ~uint64_t{0}, 10000));
    EXPECT_EQ(copy[0], 10);
    EXPECT_EQ(copy[station::CaptureBufferBytes - 1], 250);
    EXPECT_EQ(state.CaptureBytesRead, station::CaptureBufferBytes);
    // Each block is dated when its read returned, and lasts 32768 samples
    // at 2.4 MS/s (longer only when a busy machine held this read back).
    const int64_t now = platform::SteadyMicroseconds();
    ASSERT_TRUE(state.copyCaptureBufferIfWritten(copy.data(), ~uint64_t{0}, 10000, &time));
    EXPECT_GT(time.endUs, now - 10000000);
    EXPECT_LE(time.endUs, platform::SteadyMicroseconds());
    EXPECT_GE(time.spanUs, 13653);
    state.StopCapture = 1;
    ASSERT_TRUE(t->WaitFor(5000));
    EXPECT_EQ(rx->openDevices(), 0); // closed at the end
    EXPECT_FALSE(failure.has_value()); // a requested stop is no failure
    EXPECT_EQ(state.CaptureBufferSemaphore.count(), 1);
}

TEST_F(Capture, StopRequestEndsItToo) {
    auto t = start();
    waitForBlocks(*t, 1);
    state.StopRequest = 1;
    ASSERT_TRUE(t->WaitFor(5000));
    EXPECT_FALSE(failure.has_value());
}

TEST_F(Capture, FailuresAreReportedAndTheDeviceClosed) {
    struct Case {
        std::function<void(SyntheticReceiver&)> arrange;
        CaptureFailure::Kind kind;
        const char* step;
    };
    const Case cases[] = {
        {[](SyntheticReceiver& r) { r.setOpenError(-3); }, CaptureFailure::Kind::Open, "rtlsdr_open"},
        {[](SyntheticReceiver& r) { r.setConfigureFails(true); }, CaptureFailure::Kind::Configure,
         "rtlsdr_set_sample_rate"},
        {[](SyntheticReceiver& r) { r.setReadsBeforeFailure(3); }, CaptureFailure::Kind::Read, "rtlsdr_read_sync"},
    };
    for (const Case& c : cases) {
        rx = std::make_shared<SyntheticReceiver>(std::vector<platform::SyntheticDeviceInfo>{{"n", "m", "p", "s"}});
        c.arrange(*rx);
        failure.reset();
        state.CaptureBuffer.fill(7);
        auto t = start();
        ASSERT_TRUE(t->WaitFor(5000)) << c.step;
        ASSERT_TRUE(failure.has_value()) << c.step;
        EXPECT_EQ(failure->kind, c.kind);
        EXPECT_EQ(failure->step, c.step);
        EXPECT_LT(failure->code, 0);
        EXPECT_EQ(rx->openDevices(), 0);
        EXPECT_EQ(state.CaptureBufferSemaphore.count(), 1);
        const std::string message = station::captureFailureMessage(*failure);
        EXPECT_EQ(message.rfind("ERROR : ", 0), 0u);
        if (c.kind == CaptureFailure::Kind::Open) {
            EXPECT_NE(message.find("dvb_usb_rtl28xxu"), std::string::npos);
            EXPECT_EQ(state.CaptureBuffer[0], 7); // the buffer keeps its content
        }
    }
}

// A block's samples last its length before the read returned; a read that
// took more than twice that long may hold samples from any time since it
// began, and is dated from its start.
TEST(CaptureBlockTime, AReadMuchLongerThanItsSamplesIsDatedFromItsStart) {
    struct Case {
        const char* what;
        int64_t startUs, endUs;
        int bytes;
        uint32_t rate;
        int64_t spanUs;
    };
    const Case cases[] = {
        {"2.4 MS/s, on time", 1000000, 1013700, 65536, 2400000, 13653},
        {"2.4 MS/s, returned at once (buffered)", 1000000, 1000100, 65536, 2400000, 13653},
        {"2.4 MS/s, twice its length", 1000000, 1027306, 65536, 2400000, 13653},
        {"2.4 MS/s, a little more than twice", 1000000, 1027400, 65536, 2400000, 27400},
        {"2.4 MS/s, hung 4 s", 1000000, 5000000, 65536, 2400000, 4000000},
        {"300 kS/s, late by 100 ms", 1000000, 1209000, 65536, 300000, 109226},
        {"300 kS/s, hung 0.3 s", 1000000, 1300000, 65536, 300000, 300000},
        {"a short read", 1000000, 1020000, 6554, 2400000, 20000},
        {"no rate known", 1000000, 1000500, 65536, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const station::CaptureBlockTime t = station::blockTimeOfRead(c.startUs, c.endUs, c.bytes, c.rate);
        EXPECT_EQ(t.endUs, c.endUs);
        EXPECT_EQ(t.spanUs, c.spanUs);
    }
}

// The capture thread dates the block of a read that hung from the read's
// start, so no reader takes it for samples of after the stall.
TEST_F(Capture, TheBlockOfAReadThatHungIsDatedFromTheReadsStart) {
    auto t = start();
    waitForBlocks(*t, 2);
    // The read that hung is the thread's last: its block stays in the buffer.
    const int64_t stalledUs = stallRead(300, [this] { state.StopCapture = 1; });
    ASSERT_NE(stalledUs, 0);
    ASSERT_TRUE(t->WaitFor(5000));
    std::array<uint8_t, station::CaptureBufferBytes> copy{};
    station::CaptureBlockTime time;
    ASSERT_TRUE(state.copyCaptureBufferIfWritten(copy.data(), ~uint64_t{0}, 0, &time));
    EXPECT_GE(time.endUs, stalledUs + 300000);
    EXPECT_LE(time.endUs - time.spanUs, stalledUs);
}

// Of the blocks that returned within a time span, the one that came the
// longest after the block before it, with the capture thread's wait for a
// processor in that time.
TEST(CaptureBlockHistory, TheLongestWaitAmongTheBlocksOfASpan) {
    station::CaptureBlockHistory history;
    EXPECT_FALSE(history.longestWait(0, 1000000));
    // Blocks every 14 ms from 1.000 s, one 400 ms late at 1.456 s (its
    // thread waited 390 ms of it for a processor), one 300 ms late at
    // 1.770 s (not known).
    int64_t at = 1000000;
    for (int k = 0; k < 30; ++k) {
        at += 14000;
        history.add({at, 14000, 0});
    }
    history.add({at += 400000, 400000, 390000}); // 1.820 s
    history.add({at += 14000, 14000, 0});
    history.add({at += 300000, 300000, -1}); // 2.134 s
    history.add({at += 14000, 14000, 0});
    struct Case {
        const char* what;
        int64_t afterUs, untilUs;
        int64_t sinceUs, waitUs; // of the block found
    };
    const Case cases[] = {
        {"before the late blocks", 1000000, 1420000, 14000, 0},
        {"the first late one's return included", 1800000, 1820000, 400000, 390000},
        {"both: the longer", 1400000, 3000000, 400000, 390000},
        {"after the first, the second", 1820000, 2148000, 300000, -1},
        {"a span that ends before the second's return", 1820000, 2133999, 14000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<station::CaptureBlockRecord> found = history.longestWait(c.afterUs, c.untilUs);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->sinceUs, c.sinceUs);
        EXPECT_EQ(found->processorWaitUs, c.waitUs);
    }
    EXPECT_FALSE(history.longestWait(2148000, 3000000)); // none returned after the last
}

namespace {

// The capture thread's wait for a processor as the system would say it to
// that thread itself: 1 ms more at each look, and, while the thread is held
// back, 400 ms more at the next look; or nothing known. Other threads, and
// other threads' looks at it, see Linux's figures.
struct ProcessorWaitStandIn {
    std::atomic<int64_t> waitUs{0};
    std::atomic<bool> heldBack{false}, known{true};
    platform::ThreadScheduleReader reader(const station::StationState& state) {
        return [this, &state](int tid) -> std::optional<platform::ThreadSchedule> {
            if (tid != platform::currentThreadId() || tid != state.HoldBacks.watchedThread())
                return platform::linuxThreadSchedule(tid);
            if (!known) return platform::ThreadSchedule{};
            return platform::ThreadSchedule{waitUs += heldBack.exchange(false) ? 400000 : 1000, true};
        };
    }
};

} // namespace

// Each block is recorded as its read returns: how long after the one before
// it came (a read that hung: the whole stall) and how long of that time the
// capture thread waited for a processor, as the system says (unknown: -1).
TEST_F(Capture, EachBlockIsRecordedWithTheTimeSinceTheOneBeforeAndTheThreadsWaitForAProcessor) {
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "the system says" : "the system does not say");
        ProcessorWaitStandIn standIn;
        standIn.known = known;
        platform::Services env = platform::services();
        env.threadSchedule = standIn.reader(state);
        platform::ScopedServices scoped(env);
        state.StopCapture = 0;
        auto t = start();
        waitForBlocks(*t, 2);
        const int64_t stalledUs = stallRead(300, [&] { standIn.heldBack = true; });
        ASSERT_NE(stalledUs, 0);
        // Two blocks after the stall: the bound is the test's time limit's.
        const uint64_t before = t->BlocksRead();
        for (int i = 0; i < 60000 && t->BlocksRead() < before + 2 && !t->Finished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.StopCapture = 1;
        ASSERT_TRUE(t->WaitFor(5000));
        // The block of the read that hung, and the next.
        const std::optional<station::CaptureBlockRecord> stalled =
            state.CaptureBlocks.longestWait(stalledUs, platform::SteadyMicroseconds());
        ASSERT_TRUE(stalled);
        EXPECT_GE(stalled->sinceUs, 300000);
        EXPECT_EQ(stalled->processorWaitUs, known ? 400000 : -1);
        const std::optional<station::CaptureBlockRecord> next =
            state.CaptureBlocks.longestWait(stalled->endUs, platform::SteadyMicroseconds());
        ASSERT_TRUE(next);
        EXPECT_EQ(next->processorWaitUs, known ? 1000 : -1);
    }
}

// The system's figure in the form Linux writes it, and the real one: two
// threads that each want a processor for 200 ms, held to the same one, take
// turns, so one of them waits at least the other's 200 ms less the one turn
// it may have had before its first look (a few ms); each counts its own.
TEST(ProcessorWait, LinuxSaysHowLongAThreadWaitedForAProcessor) {
    struct Case {
        const char* text;
        std::optional<int64_t> waitUs;
    };
    const Case cases[] = {
        {"16083581 53758817 5\n", 53758},
        {"  1 2000 3", 2},
        {"0 0 0\n", std::nullopt}, // a kernel that keeps none
        {"1 2\n", std::nullopt},
        {"", std::nullopt},
        {"a b c", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::parseSchedstatWaitUs(c.text), c.waitUs) << c.text;

    const auto ownWaitUs = [] {
        const std::optional<platform::ThreadSchedule> s = platform::linuxThreadSchedule(platform::currentThreadId());
        return s ? s->waitUs : std::nullopt;
    };
    if (!ownWaitUs()) GTEST_SKIP() << "this system does not say how long a thread waited";
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed)) ++cpu;
    ASSERT_LT(cpu, CPU_SETSIZE);
    std::latch ready(2);
    std::atomic<int64_t> waited[2] = {-1, -1};
    std::atomic<bool> pinned[2] = {false, false};
    const auto spin = [&](int k) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pinned[k] = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
        ready.arrive_and_wait();
        const std::optional<int64_t> from = ownWaitUs();
        timespec start{}, now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        while ((now.tv_sec - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec) < 200000000LL);
        const std::optional<int64_t> to = ownWaitUs();
        if (from && to) waited[k] = *to - *from;
    };
    {
        platform::WorkerThread a, b;
        a.Start([&] { spin(0); });
        b.Start([&] { spin(1); });
        a.Join();
        b.Join();
    }
    if (!pinned[0] || !pinned[1]) GTEST_SKIP() << "threads cannot be held to one processor here";
    ASSERT_GE(waited[0], 0);
    ASSERT_GE(waited[1], 0);
    EXPECT_GE(std::max(waited[0].load(), waited[1].load()), 150000);
}
