/*
 * Records audio for tests instead of playing it: RecordingAudioOutput writes into a shared
 * AudioRecording under that recording's mutex. The test side reads what was queued, injects
 * failures and advances playback with play(). Blocks are numbered by their position in slotOrder_.
 * A slot is done once play() has counted past the block last queued in it.
 */
#include "RecordingAudioOutput.h"

namespace platform {

void AudioRecording::play(int blocks) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        playedBlocks_ += blocks;
    }
    changed_.notify_all();
}

// The error stays set, so every later open fails with it, though an output that is already open
// still returns true.
void AudioRecording::failOpen(const std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    openError_ = error;
}

// The error is used once: the next queue on an open output fails with it and clears it.
void AudioRecording::failNextQueue(const std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    queueError_ = error;
}

bool AudioRecording::waitForBlocks(int blocks, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits on the number of blocks queued, not on the number played, and returns false if the
    // limit passes first.
    return changed_.wait_for(lock, limit, [&] { return static_cast<int>(slotOrder_.size()) >= blocks; });
}

std::vector<int16_t> AudioRecording::samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
}

std::vector<int> AudioRecording::slotOrder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slotOrder_;
}

int AudioRecording::blocksQueued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(slotOrder_.size());
}

int AudioRecording::opens() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
}

int AudioRecording::closes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return closes_;
}

bool AudioRecording::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

int AudioRecording::sampleRate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sampleRate_;
}

int AudioRecording::blockSamples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blockSamples_;
}

int AudioRecording::slots() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_;
}

bool RecordingAudioOutput::open(int sampleRate, int blockSamples, int slots, std::string& error) {
    std::lock_guard<std::mutex> lock(rec_->mutex_);
    if (rec_->open_) return true;
    if (!rec_->openError_.empty()) {
        error = rec_->openError_;
        return false;
    }
    rec_->open_ = true;
    ++rec_->opens_;
    rec_->sampleRate_ = sampleRate;
    rec_->blockSamples_ = blockSamples;
    rec_->slots_ = slots;
    // Reopening clears the slots but keeps samples_, slotOrder_ and playedBlocks_, so block
    // numbers continue.
    rec_->slotBlock_.assign(static_cast<size_t>(slots), -1);
    error_.clear();
    return true;
}

bool RecordingAudioOutput::isOpen() const {
    std::lock_guard<std::mutex> lock(rec_->mutex_);
    return rec_->open_;
}

// With blocks 0, 1 and 2 queued into slots 0, 1 and 0, play(2) frees slot 1 (block 1 < 2) but not
// slot 0, which holds block 2. A closed output or an out-of-range slot counts as done.
bool RecordingAudioOutput::slotDone(int slot) {
    std::lock_guard<std::mutex> lock(rec_->mutex_);
    if (!rec_->open_ || slot < 0 || slot >= static_cast<int>(rec_->slotBlock_.size())) return true;
    long long block = rec_->slotBlock_[static_cast<size_t>(slot)];
    return block < 0 || block < rec_->playedBlocks_;
}

bool RecordingAudioOutput::queue(int slot, const int16_t* samples, int count) {
    {
        std::lock_guard<std::mutex> lock(rec_->mutex_);
        if (!rec_->open_) {
            error_ = "the audio output is closed";
            return false;
        }
        if (!rec_->queueError_.empty()) {
            error_ = rec_->queueError_;
            rec_->queueError_.clear();
            return false;
        }
        if (slot < 0 || slot >= static_cast<int>(rec_->slotBlock_.size())) {
            error_ = "invalid audio block";
            return false;
        }
        rec_->slotBlock_[static_cast<size_t>(slot)] = static_cast<long long>(rec_->slotOrder_.size());
        rec_->slotOrder_.push_back(slot);
        // Every sample is appended; count is not compared with blockSamples_.
        rec_->samples_.insert(rec_->samples_.end(), samples, samples + count);
    }
    rec_->changed_.notify_all();
    return true;
}

std::string RecordingAudioOutput::lastError() const { return error_; }

void RecordingAudioOutput::close() {
    std::lock_guard<std::mutex> lock(rec_->mutex_);
    if (!rec_->open_) return;
    rec_->open_ = false;
    ++rec_->closes_;
}

} // namespace platform
