#pragma once
// A mono signed 16-bit PCM output that plays queued blocks back to back, in
// the order they were queued, through a fixed ring of block slots: a slot can
// take a new block once the block it held has been played. The real output
// is ALSA; tests use RecordingAudioOutput. Not thread-safe: the caller
// serialises every call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Opens the output for `sampleRate` samples/s with room for `slots`
    // blocks of `blockSamples` samples. On failure returns false, leaves the
    // output closed and puts a reason for the user into `error`.
    virtual bool open(int sampleRate, int blockSamples, int slots, std::string& error) = 0;
    virtual bool isOpen() const = 0;

    // True when `slot` holds nothing still to be played: never queued, or
    // played. Also true after a device failure, so that the next queue()
    // reports it.
    virtual bool slotDone(int slot) = 0;

    // Queues `count` samples in `slot`; they play after everything queued
    // before. Returns false when the device failed; lastError() says why.
    virtual bool queue(int slot, const int16_t* samples, int count) = 0;
    virtual std::string lastError() const = 0;

    // Stops playing at once, drops what is queued and releases the device.
    virtual void close() = 0;
};

// The system's default ALSA playback device, or another ALSA device by name
// ("null" plays nothing and takes every block at once).
std::unique_ptr<AudioOutput> makeAlsaAudioOutput(const std::string& deviceName = "default");

// Where the station gets its audio output from: ALSA's default device unless
// the environment (Services.h) names another factory.
std::unique_ptr<AudioOutput> makeAudioOutput();

} // namespace platform
