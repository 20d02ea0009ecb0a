#pragma once
// An audio output for tests: it keeps every queued sample in a recording
// that the test holds, and "plays" a block only when the test lets it
// (play(n) lets n more blocks finish), so a test decides how far a player
// thread may run. Opening can be made to fail like a machine without sound.
#include "AudioOutput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

class AudioRecording {
public:
    // Let `blocks` more queued blocks (or blocks still to come) finish.
    void play(int blocks);
    // Every later open fails with `error` (empty: opens succeed again).
    void failOpen(const std::string& error);
    // The next queue() fails with `error`, as a device that was unplugged.
    void failNextQueue(const std::string& error);

    // Waits until at least `blocks` blocks have been queued in all; false
    // when that did not happen within `limit`.
    bool waitForBlocks(int blocks, std::chrono::milliseconds limit);

    std::vector<int16_t> samples() const;
    std::vector<int> slotOrder() const; // slot of each queued block
    int blocksQueued() const;
    int opens() const;
    int closes() const;
    bool isOpen() const;
    int sampleRate() const;
    int blockSamples() const;
    int slots() const;

private:
    friend class RecordingAudioOutput;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int16_t> samples_;
    std::vector<int> slotOrder_;
    std::vector<long long> slotBlock_; // sequence number of each slot's block
    long long playedBlocks_ = 0;
    std::string openError_, queueError_;
    int opens_ = 0, closes_ = 0;
    bool open_ = false;
    int sampleRate_ = 0, blockSamples_ = 0, slots_ = 0;
};

class RecordingAudioOutput final : public AudioOutput {
public:
    explicit RecordingAudioOutput(std::shared_ptr<AudioRecording> recording) : rec_(std::move(recording)) {}
    bool open(int sampleRate, int blockSamples, int slots, std::string& error) override;
    bool isOpen() const override;
    bool slotDone(int slot) override;
    bool queue(int slot, const int16_t* samples, int count) override;
    std::string lastError() const override;
    void close() override;

private:
    std::shared_ptr<AudioRecording> rec_;
    std::string error_;
};

} // namespace platform
