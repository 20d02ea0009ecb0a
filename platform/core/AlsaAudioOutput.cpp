// The ALSA playback output. Blocks are written without blocking; a slot is
// done once the device has played past the end of the block it holds, which
// is told from the frames written and the frames still queued (the delay).
#include "AudioOutput.h"
#include "Services.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// ALSA prints its configuration errors to stderr (every machine without a
// sound card would show a page of them); the station reports the failure
// itself.
void silentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaOnce() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(silentAlsaErrors); });
}

std::string describe(const char* what, int rc) { return std::string(what) + ": " + snd_strerror(rc); }

class AlsaAudioOutput final : public AudioOutput {
public:
    explicit AlsaAudioOutput(std::string device) : device_(std::move(device)) {}
    ~AlsaAudioOutput() override { close(); }

    bool open(int sampleRate, int blockSamples, int slots, std::string& error) override {
        if (pcm_) return true;
        silenceAlsaOnce();
        int rc = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc < 0) {
            pcm_ = nullptr;
            error = "sound device \"" + device_ + "\": " + snd_strerror(rc);
            return false;
        }
        if (!configure(sampleRate, blockSamples, slots, error)) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        written_ = 0;
        queuedTotal_ = 0;
        pending_.clear();
        slotEnd_.assign(static_cast<size_t>(slots), -1);
        error_.clear();
        return true;
    }

    bool isOpen() const override { return pcm_ != nullptr; }

    bool slotDone(int slot) override {
        if (!pcm_ || slot < 0 || slot >= static_cast<int>(slotEnd_.size())) return true;
        if (!flushPending()) return true;
        const long long end = slotEnd_[static_cast<size_t>(slot)];
        if (end < 0) return true;
        snd_pcm_sframes_t delay = 0;
        int rc = snd_pcm_delay(pcm_, &delay);
        if (rc < 0) {
            // An underrun or a suspend: what was queued is gone, so every
            // slot is free again once the stream is ready.
            if (!recover(rc)) return true;
            delay = 0;
        }
        const long long played = written_ - std::max<long long>(0, delay);
        return played >= end;
    }

    bool queue(int slot, const int16_t* samples, int count) override {
        if (!pcm_) {
            error_ = "the audio output is closed";
            return false;
        }
        if (!error_.empty()) return false;
        if (slot < 0 || slot >= static_cast<int>(slotEnd_.size()) || count < 0) {
            error_ = "invalid audio block";
            return false;
        }
        pending_.insert(pending_.end(), samples, samples + count);
        queuedTotal_ += count;
        slotEnd_[static_cast<size_t>(slot)] = queuedTotal_;
        return flushPending();
    }

    std::string lastError() const override { return error_; }

    void close() override {
        if (!pcm_) return;
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        pending_.clear();
    }

private:
    bool configure(int sampleRate, int blockSamples, int slots, std::string& error) {
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        int rc = snd_pcm_hw_params_any(pcm_, hw);
        if (rc >= 0) rc = snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1);
        if (rc >= 0) rc = snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
        if (rc >= 0) rc = snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16);
        if (rc >= 0) rc = snd_pcm_hw_params_set_channels(pcm_, hw, 1);
        if (rc >= 0) rc = snd_pcm_hw_params_set_rate(pcm_, hw, static_cast<unsigned>(sampleRate), 0);
        if (rc < 0) {
            error = "sound device \"" + device_ + "\" cannot play 44.1 kHz mono 16-bit sound: " + snd_strerror(rc);
            return false;
        }
        // Room for every slot; the device may round these.
        snd_pcm_uframes_t buffer = static_cast<snd_pcm_uframes_t>(blockSamples) * static_cast<unsigned>(slots);
        snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(blockSamples);
        snd_pcm_hw_params_set_buffer_size_near(pcm_, hw, &buffer);
        snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period, nullptr);
        rc = snd_pcm_hw_params(pcm_, hw);
        if (rc < 0) {
            error = describe("the audio output cannot be set up", rc);
            return false;
        }
        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        snd_pcm_sw_params_current(pcm_, sw);
        // Start with the first block, whatever buffer size the device chose.
        snd_pcm_sw_params_set_start_threshold(pcm_, sw, static_cast<snd_pcm_uframes_t>(blockSamples));
        snd_pcm_sw_params(pcm_, sw);
        rc = snd_pcm_prepare(pcm_);
        if (rc < 0) {
            error = describe("the audio output cannot be started", rc);
            return false;
        }
        return true;
    }

    // Brings the stream back after an underrun or a suspend; false when the
    // device itself failed (then error_ says why).
    bool recover(int rc) {
        if (rc == -EPIPE || rc == -ESTRPIPE) {
            int r = snd_pcm_recover(pcm_, rc, 1);
            if (r >= 0) return true;
            rc = r;
        }
        if (rc == -EAGAIN) return true;
        error_ = describe("the audio output failed", rc);
        return false;
    }

    // Writes as much of the waiting samples as the device takes now.
    bool flushPending() {
        if (!error_.empty()) return false;
        size_t offset = 0;
        while (offset < pending_.size()) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, pending_.data() + offset, pending_.size() - offset);
            if (n == -EAGAIN) break;
            if (n < 0) {
                if (!recover(static_cast<int>(n))) {
                    pending_.clear();
                    return false;
                }
                continue;
            }
            if (n == 0) break;
            offset += static_cast<size_t>(n);
            written_ += n;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset));
        return true;
    }

    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    long long written_ = 0;     // frames the device has taken
    long long queuedTotal_ = 0; // frames handed to queue()
    std::vector<int16_t> pending_;
    std::vector<long long> slotEnd_; // end frame of each slot's block, -1 if none
    std::string error_;
};


} // namespace

std::unique_ptr<AudioOutput> makeAlsaAudioOutput(const std::string& deviceName) {
    return std::make_unique<AlsaAudioOutput>(deviceName);
}

std::unique_ptr<AudioOutput> makeAudioOutput() {
    if (const AudioOutputFactory factory = services().audioOutput) return factory();
    return makeAlsaAudioOutput("default");
}

} // namespace platform
