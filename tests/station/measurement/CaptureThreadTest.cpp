#include "platform/core/BusyDelay.h"
#include "platform/core/SyntheticReceiver.h"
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
    // at 2.4 MS/s.
    const int64_t now = platform::SteadyMicroseconds();
    ASSERT_TRUE(state.copyCaptureBufferIfWritten(copy.data(), ~uint64_t{0}, 10000, &time));
    EXPECT_GT(time.endUs, now - 10000000);
    EXPECT_LE(time.endUs, platform::SteadyMicroseconds());
    EXPECT_EQ(time.spanUs, 13653);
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
