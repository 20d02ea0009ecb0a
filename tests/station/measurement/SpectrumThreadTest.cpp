#include "FakeBandExplorerHost.h"
#include "SpectrumFixtures.h"

#include "platform/core/SyntheticReceiver.h"
#include "station/core/StationState.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/SpectrumThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace station;
using namespace std::chrono_literals;

namespace {

void fillBuffer(StationState& state, const std::vector<uint8_t>& block) {
    std::copy(block.begin(), block.end(), state.CaptureBuffer.begin());
}

// A stand-in for the UI thread: runs queued calls until told to pause.
class CallQueue {
public:
    void post(std::function<void()> call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        ready_.notify_all();
    }
    // Runs queued calls one by one until `until` holds; false when it does
    // not within 20 s, so a broken hand-over fails instead of hanging.
    template <class Pred>
    bool runUntil(Pred until) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        std::unique_lock lock(mutex_);
        while (!until()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (calls_.empty()) {
                ready_.wait_for(lock, 1ms);
                continue;
            }
            auto call = std::move(calls_.front());
            calls_.pop_front();
            lock.unlock();
            call();
            lock.lock();
        }
        return true;
    }
    // Runs whatever is queued now.
    void runQueued() {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex_);
                if (calls_.empty()) return;
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }
    size_t pending() {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> calls_;
};

} // namespace

// Frames go out at passes 11, 21, 31, ...; the stop flag is looked at after
// each pass's hand-over, so a stop raised while a frame is handed on ends
// the run right after that pass.
TEST(ThreadFft, HandsOnEveryTenthPassFromTheEleventh) {
    StationState state;
    fillBuffer(state, spectrumtest::loadBlock());
    std::vector<int64_t> passesAtFrame;
    Thread_FFT* self = nullptr;
    Thread_FFT worker(state, {256, 50, 0.01, 2400000}, [&](SpectrumFrame frame) {
        EXPECT_EQ(frame.Level.size(), 256u);
        passesAtFrame.push_back(self->Passes());
        if (passesAtFrame.size() == 3) state.StopFft = 1;
    });
    self = &worker;
    worker.Start();
    worker.Wait();
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(passesAtFrame, (std::vector<int64_t>{11, 21, 31}));
    EXPECT_EQ(worker.Passes(), 31);
    EXPECT_EQ(state.CaptureBufferSemaphore.count(), 1);
}

TEST(ThreadFft, StopRaisedBeforeTheStartEndsAfterOnePass) {
    StationState state;
    state.StopFft = 1;
    int frames = 0;
    Thread_FFT worker(state, {32768, 50, 0.01, 2400000}, [&](SpectrumFrame) { ++frames; });
    worker.Start();
    worker.Wait();
    EXPECT_EQ(worker.Passes(), 1);
    EXPECT_EQ(frames, 0);
}

TEST(ThreadFft, LengthOutsideTheChoicesEndsWithoutFrames) {
    StationState state;
    for (int length : {0, 300, 131072}) {
        int frames = 0;
        Thread_FFT worker(state, {length, 50, 0.01, 2400000}, [&](SpectrumFrame) { ++frames; });
        worker.Start();
        worker.Wait();
        EXPECT_TRUE(worker.Finished());
        EXPECT_EQ(worker.Passes(), 0);
        EXPECT_EQ(frames, 0);
    }
}

// The synchronous hand-over waits for the consumer, like a blocking
// cross-thread call; raising StopFft releases a worker whose consumer is busy
// (here: waiting for the worker), and the frame given up on is never drawn.
TEST(ThreadFft, SynchronousSinkWaitsForTheConsumerButNotPastTheStop) {
    StationState state;
    fillBuffer(state, spectrumtest::loadBlock());
    CallQueue ui;
    std::atomic<int> drawn{0};
    std::atomic<int64_t> passesWhenDrawn{0};
    Thread_FFT* self = nullptr;
    platform::UiCaller caller([&](std::function<void()> call) { ui.post(std::move(call)); },
                              [&] { return state.StopFft.load() == 1; });
    auto sink = SynchronousFrameSink(caller, [&](SpectrumFrame& frame) {
        EXPECT_EQ(frame.Level.size(), 512u);
        passesWhenDrawn = self->Passes();
        ++drawn;
    });
    Thread_FFT worker(state, {512, 10, 1.0, 1000000}, sink);
    self = &worker;
    worker.Start();
    ASSERT_TRUE(ui.runUntil([&] { return drawn.load() == 2; }));
    // While the frame was drawn the worker stood still in its hand-over.
    EXPECT_EQ(passesWhenDrawn.load(), 21);
    // The UI thread stops drawing and waits for the worker's end.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (ui.pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(ui.pending(), 1u);
    state.StopFft = 1;
    ASSERT_TRUE(worker.WaitFor(20000));
    EXPECT_EQ(worker.Passes(), 31);
    ui.runQueued();
    EXPECT_EQ(drawn.load(), 2);
}

// A read that hangs holds the capture buffer: the worker transforms nothing
// meanwhile, says once that no samples arrive, and still ends at its stop.
TEST(ThreadFft, ABufferHeldByAReadThatHangsIsReportedAndDoesNotHoldTheStop) {
    StationState state;
    fillBuffer(state, spectrumtest::loadBlock());
    std::atomic<int> told{0};
    Thread_FFT worker(state, {256, 50, 0.01, 2400000}, [](SpectrumFrame) {}, [&] { ++told; }, 100);
    ASSERT_TRUE(state.CaptureBufferSemaphore.wait());
    // Given back on every way out, before the worker is joined.
    struct Held {
        StationState& s;
        ~Held() { s.CaptureBufferSemaphore.release(); }
    } held{state};
    worker.Start();
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (told.load() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
    state.StopFft = 1;
    EXPECT_TRUE(worker.WaitFor(20000));
    EXPECT_EQ(told.load(), 1);
    EXPECT_EQ(worker.Passes(), 0);
}

// A tone from the synthetic receiver, read by a minimal capture loop: the
// spectrum's peak lies where the independent computation puts it, and the
// read-out shows the tone's frequency (centre 100 MHz + 0.3 MHz, plus the LO).
TEST(ThreadFft, SyntheticToneLandsInItsBinAndFrequency) {
    const auto records = spectrumtest::loadRecords("tone");
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) {
        const double offset = r.param(0), amplitude = r.param(1);
        const uint32_t rate = static_cast<uint32_t>(r.intParam(2));
        const SpectrumSettings settings{r.intParam(3), r.intParam(4), r.param(5), rate};
        // Every read starts at phase 0, so every block is the same.
        auto tone = platform::SyntheticReceiver::tone(offset, amplitude);
        platform::SyntheticReceiver receiver({{"Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "00000001"}});
        receiver.setSampleSource([tone](uint8_t* buffer, int length, const platform::SyntheticTuning& tuning) {
            platform::SyntheticTuning start = tuning;
            start.bytesDelivered = 0;
            tone(buffer, length, start);
        });

        StationState state;
        state.SampleRate = rate;
        state.CenterFrequency = 100000000;
        int error = 0;
        auto device = receiver.open(0, &error);
        ASSERT_TRUE(device);
        device->setSampleRate(rate);
        auto readOnce = [&] {
            state.CaptureBufferSemaphore.wait();
            device->setCenterFreq(static_cast<uint32_t>(state.CenterFrequency.load()));
            int got = 0;
            device->readSync(state.CaptureBuffer.data(), CaptureBufferBytes, &got);
            state.CaptureBufferSemaphore.release();
        };
        readOnce();
        long long sum = 0, weighted = 0;
        for (int k = 0; k < CaptureBufferBytes; ++k) {
            sum += state.CaptureBuffer[k];
            weighted += static_cast<long long>(state.CaptureBuffer[k]) * k;
        }
        ASSERT_EQ(sum, std::stoll(r.params[6]));
        ASSERT_EQ(weighted, std::stoll(r.params[7]));

        std::thread capture([&] {
            while (state.StopCapture.load() == 0) {
                readOnce();
                std::this_thread::sleep_for(1ms);
            }
        });
        std::mutex mutex;
        std::vector<SpectrumFrame> frames;
        Thread_FFT worker(state, settings, [&](SpectrumFrame frame) {
            std::lock_guard lock(mutex);
            frames.push_back(std::move(frame));
            if (frames.size() == 2) {
                state.StopFft = 1;
                state.StopCapture = 1;
            }
        });
        worker.Start();
        const bool ended = worker.WaitFor(60000);
        state.StopFft = 1; // on every way out, so a failure cannot hang
        state.StopCapture = 1;
        worker.Wait();
        capture.join();
        ASSERT_TRUE(ended);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].Level, frames[1].Level);

        std::vector<std::string> allowed(r.rows.begin(), r.rows.end());
        for (const char* lo : {"0", "400"}) {
            spectrumtest::FakeBandExplorerHost host(state);
            host.lo = lo;
            BandExplorer explorer(state, host);
            explorer.ChooseFftLength(platform::choiceIndex(FftLengthChoices(), settings.FftLength));
            explorer.Start();
            explorer.ProcessFrame(frames[1]);
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), explorer.Controls.PeakBinText), allowed.end())
                << "n " << settings.FftLength << " taps " << settings.FilterTaps << " peak "
                << explorer.Controls.PeakBinText;
            EXPECT_EQ(explorer.Controls.PeakFrequencyText, std::string(lo) == "0" ? "100.30" : "500.30");
        }
    }
}
