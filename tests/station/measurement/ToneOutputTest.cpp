// The tone output: the start burst, the audio thread's refills, start, stop
// and restart, a missing device and a device that fails while playing; once
// with a recording output that plays only what the test lets it, once
// through ALSA's "null" device.
#include "platform/core/RecordingAudioOutput.h"
#include "station/measurement/ToneOutput.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <sstream>

using namespace std::chrono_literals;
using platform::AudioRecording;
using platform::RecordingAudioOutput;
using station::ToneBufferSamples;
using station::ToneOutput;

namespace {

constexpr auto Patience = 20s; // only a hung thread takes this long

std::vector<int> referenceCase(const std::string& name) {
    std::ifstream in(TONE_REFERENCE_FILE);
    std::string line;
    std::vector<int> out;
    bool inCase = false;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            inCase = line.rfind("# " + name + " ", 0) == 0;
        } else if (inCase && !line.empty()) {
            out.push_back(std::stoi(line));
        }
    }
    return out;
}

std::vector<int16_t> block(const std::vector<int16_t>& all, int index) {
    auto from = all.begin() + static_cast<std::ptrdiff_t>(index) * ToneBufferSamples;
    return {from, from + ToneBufferSamples};
}

void expectNear(const std::vector<int16_t>& got, const std::vector<int>& expected, size_t count, const char* what) {
    ASSERT_GE(got.size(), count) << what;
    ASSERT_GE(expected.size(), count) << what;
    int off = 0;
    for (size_t i = 0; i < count; ++i)
        if (std::abs(got[i] - expected[i]) > 1) ++off;
    EXPECT_EQ(off, 0) << what;
}

class ToneOutputTest : public ::testing::Test {
protected:
    ToneOutputTest()
        : rec(std::make_shared<AudioRecording>()),
          tone(frequency, std::make_unique<RecordingAudioOutput>(rec)) {}

    std::atomic<float> frequency{2450};
    std::shared_ptr<AudioRecording> rec;
    ToneOutput tone;
};

} // namespace

TEST_F(ToneOutputTest, OpeningQueuesFourStartBursts) {
    std::string error;
    ASSERT_TRUE(tone.OpenToneOutput(error));
    EXPECT_EQ(rec->sampleRate(), 44100);
    EXPECT_EQ(rec->blockSamples(), 4096);
    EXPECT_EQ(rec->slots(), 4);
    EXPECT_EQ(rec->slotOrder(), (std::vector<int>{0, 1, 2, 3}));
    const auto all = rec->samples();
    const auto burst = referenceCase("burst_1000");
    for (int i = 0; i < 4; ++i) expectNear(block(all, i), burst, ToneBufferSamples, "1 kHz burst");
}

TEST_F(ToneOutputTest, AudioThreadRefillsInTurnAtThePitchSet) {
    std::string error;
    ASSERT_TRUE(tone.OpenToneOutput(error));
    ASSERT_TRUE(tone.StartAudioThread());
    rec->play(4); // the burst has played
    ASSERT_TRUE(rec->waitForBlocks(8, Patience));
    // Nothing more is free until the device plays again.
    EXPECT_EQ(rec->blocksQueued(), 8);
    EXPECT_EQ(rec->slotOrder(), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    // The thread's phase starts at 0 and runs on from buffer to buffer.
    auto all = rec->samples();
    std::vector<int16_t> tonePart(all.begin() + 4 * ToneBufferSamples, all.end());
    expectNear(tonePart, referenceCase("tone_2450_two_buffers"), 2 * ToneBufferSamples, "2450 Hz");

    // A new pitch is heard from the next refilled buffer on.
    frequency = 25000; // beyond the generator's limit
    rec->play(1);
    ASSERT_TRUE(rec->waitForBlocks(9, Patience));
    EXPECT_EQ(rec->slotOrder().back(), 0);
    EXPECT_TRUE(tone.StopAudioThread());
    tone.CloseToneOutput();
    all = rec->samples();
    // The 16 kHz limit: 2.76 samples per cycle, so within any 11 samples
    // the sign changes at least six times.
    auto last = block(all, 8);
    int changes = 0;
    for (int i = 1; i < 12; ++i) changes += (last[i] >= 0) != (last[i - 1] >= 0);
    EXPECT_GE(changes, 6);
}

TEST_F(ToneOutputTest, StopWaitsForTheThreadThenClosesAndRestartBeginsAfresh) {
    std::string error;
    ASSERT_TRUE(tone.OpenToneOutput(error));
    ASSERT_TRUE(tone.StartAudioThread());
    rec->play(4);
    ASSERT_TRUE(rec->waitForBlocks(6, Patience));
    EXPECT_TRUE(tone.StopAudioThread());
    EXPECT_FALSE(tone.audioThreadRunning());
    tone.CloseToneOutput();
    EXPECT_FALSE(rec->isOpen());
    EXPECT_EQ(rec->closes(), 1);
    const int before = rec->blocksQueued();

    // Restart: a new burst, then the tone from phase 0 again.
    ASSERT_TRUE(tone.OpenToneOutput(error));
    ASSERT_TRUE(tone.StartAudioThread());
    EXPECT_EQ(rec->opens(), 2);
    rec->play(before); // the rest of the first run (before - 4 blocks), then the new burst
    ASSERT_TRUE(rec->waitForBlocks(before + 4 + 2, Patience));
    tone.StopAudioThread();
    tone.CloseToneOutput();
    const auto all = rec->samples();
    std::vector<int16_t> restarted(all.begin() + static_cast<std::ptrdiff_t>(before + 4) * ToneBufferSamples,
                                   all.begin() + static_cast<std::ptrdiff_t>(before + 6) * ToneBufferSamples);
    expectNear(restarted, referenceCase("tone_2450_two_buffers"), 2 * ToneBufferSamples, "after restart");
}

TEST_F(ToneOutputTest, SecondStartWhilePlayingChangesNothing) {
    std::string error;
    ASSERT_TRUE(tone.OpenToneOutput(error));
    ASSERT_TRUE(tone.StartAudioThread());
    EXPECT_TRUE(tone.OpenToneOutput(error));
    EXPECT_FALSE(tone.StartAudioThread());
    EXPECT_EQ(rec->opens(), 1);
    EXPECT_EQ(rec->blocksQueued(), 4);
}

TEST_F(ToneOutputTest, StopWithoutToneDoesNothing) {
    EXPECT_FALSE(tone.StopAudioThread());
    tone.CloseToneOutput();
    EXPECT_EQ(rec->closes(), 0);
    EXPECT_EQ(rec->opens(), 0);
}

TEST_F(ToneOutputTest, MissingDeviceIsReportedAndALaterStartFindsIt) {
    rec->failOpen("no sound card");
    std::string error;
    EXPECT_FALSE(tone.OpenToneOutput(error));
    EXPECT_EQ(error, "no sound card");
    EXPECT_FALSE(tone.deviceOpen());
    // The thread waits for a device.
    ASSERT_TRUE(tone.StartAudioThread());
    rec->failOpen("");
    ASSERT_TRUE(tone.OpenToneOutput(error));
    rec->play(4);
    ASSERT_TRUE(rec->waitForBlocks(8, Patience));
}

TEST_F(ToneOutputTest, DeviceFailureWhilePlayingIsReportedAndClosesTheDevice) {
    std::mutex m;
    std::condition_variable cv;
    std::string reported;
    tone.OnDeviceFailure = [&](const std::string& e) {
        std::lock_guard<std::mutex> lock(m);
        reported = e;
        cv.notify_all();
    };
    std::string error;
    ASSERT_TRUE(tone.OpenToneOutput(error));
    rec->failNextQueue("device unplugged");
    ASSERT_TRUE(tone.StartAudioThread());
    rec->play(1);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, Patience, [&] { return !reported.empty(); }));
    }
    EXPECT_EQ(reported, "device unplugged");
    EXPECT_FALSE(tone.deviceOpen());
    EXPECT_EQ(rec->closes(), 1);
    // "Start tone" again opens it and the running thread plays on.
    ASSERT_TRUE(tone.OpenToneOutput(error));
    EXPECT_TRUE(tone.audioThreadRunning());
}

TEST(ToneOutputThroughAlsa, PlaysAndStopsOnTheNullDevice) {
    // ALSA's "null" device takes every block at once, so the thread runs
    // flat out: the harshest case for starting and stopping under it.
    class Counting final : public platform::AudioOutput {
    public:
        explicit Counting(std::unique_ptr<platform::AudioOutput> inner) : inner_(std::move(inner)) {}
        bool open(int rate, int samples, int slots, std::string& error) override {
            return inner_->open(rate, samples, slots, error);
        }
        bool isOpen() const override { return inner_->isOpen(); }
        bool slotDone(int slot) override { return inner_->slotDone(slot); }
        bool queue(int slot, const int16_t* s, int n) override {
            bool ok = inner_->queue(slot, s, n);
            std::lock_guard<std::mutex> lock(m);
            ++queued;
            cv.notify_all();
            return ok;
        }
        std::string lastError() const override { return inner_->lastError(); }
        void close() override { inner_->close(); }
        int count() {
            std::lock_guard<std::mutex> lock(m);
            return queued;
        }
        bool waitFor(int n) {
            std::unique_lock<std::mutex> lock(m);
            return cv.wait_for(lock, Patience, [&] { return queued >= n; });
        }

    private:
        std::unique_ptr<platform::AudioOutput> inner_;
        std::mutex m;
        std::condition_variable cv;
        int queued = 0;
    };
    auto counting = std::make_unique<Counting>(platform::makeAlsaAudioOutput("null"));
    Counting* c = counting.get();
    std::atomic<float> frequency{1500};
    ToneOutput tone(frequency, std::move(counting));
    std::string error;
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(tone.OpenToneOutput(error)) << error;
        ASSERT_TRUE(tone.StartAudioThread());
        frequency = 200.0f + 100.0f * round; // the measurement moves the pitch meanwhile
        ASSERT_TRUE(c->waitFor(c->count() + 12));
        EXPECT_TRUE(tone.OpenToneOutput(error)); // a second start while playing
        ASSERT_TRUE(tone.StopAudioThread());
        tone.CloseToneOutput();
        EXPECT_FALSE(tone.deviceOpen());
    }
}
