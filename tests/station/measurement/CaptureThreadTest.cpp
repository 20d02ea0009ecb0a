#include "platform/core/BusyDelay.h"
#include "platform/core/SyntheticReceiver.h"
#include "support/ReadStall.h"
#include "station/measurement/CaptureThread.h"

#include <gtest/gtest.h>

#include <chrono>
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
    int64_t stalledUs = 0;
    {
        testsupport::ReadStall stall(*rx);
        for (int i = 0; i < 5000 && rx->stalledReads() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(rx->stalledReads(), 1);
        stalledUs = platform::SteadyMicroseconds(); // the read began before this
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The read that hung is the thread's last: its block stays in the buffer.
        state.StopCapture = 1;
    }
    ASSERT_TRUE(t->WaitFor(5000));
    std::array<uint8_t, station::CaptureBufferBytes> copy{};
    station::CaptureBlockTime time;
    ASSERT_TRUE(state.copyCaptureBufferIfWritten(copy.data(), ~uint64_t{0}, 0, &time));
    EXPECT_GE(time.endUs, stalledUs + 300000);
    EXPECT_LE(time.endUs - time.spanUs, stalledUs);
}
