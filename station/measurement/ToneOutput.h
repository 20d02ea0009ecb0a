#pragma once
// The tone output of the tone generator: the audio device with its four
// buffers, and the audio thread that keeps them filled with the sine at the
// pitch the measurement sets. One set for the program, owned by the tone
// generator window.
//
// Threads: the UI thread opens and closes the device and starts and stops
// the audio thread; the audio thread fills and queues buffers. Every use of
// the device is under one mutex, so a start or a restart while the tone
// plays never races the audio thread, and a stop waits for the thread's end
// before it closes the device.
#include "platform/core/AudioOutput.h"
#include "platform/core/WorkerThread.h"
#include "station/measurement/ToneGenerator.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace station {

class ToneOutput;

// Plays whatever ToneFrequency holds: polls the buffers in turn (0, 1, 2, 3,
// 0, ...) and refills each as soon as the device has played it, every 1 ms,
// or every 10 ms while no device is open. Runs from construction until
// Terminate(); WaitFor() joins it.
class TAudioThread {
public:
    explicit TAudioThread(ToneOutput& output);
    ~TAudioThread(); // terminates and waits when still running
    TAudioThread(const TAudioThread&) = delete;
    TAudioThread& operator=(const TAudioThread&) = delete;

    void Terminate() { terminated_ = true; }
    void WaitFor();

private:
    void Execute();
    ToneOutput& output_;
    double TonePhase = 0; // radians, kept from buffer to buffer; audio thread only
    std::atomic<bool> terminated_{false};
    platform::WorkerThread thread_; // last: joined before the rest goes
};

class ToneOutput {
public:
    // `frequencyHz` is the station's ToneFrequency, read once per buffer.
    ToneOutput(std::atomic<float>& frequencyHz, std::unique_ptr<platform::AudioOutput> device);
    ~ToneOutput(); // stops the thread and closes the device
    ToneOutput(const ToneOutput&) = delete;
    ToneOutput& operator=(const ToneOutput&) = delete;

    // Opens the device and queues the four buffers with the 1 kHz start
    // burst; true when the device is open (also when it already was). On
    // failure `error` says why, for the user.
    bool OpenToneOutput(std::string& error);
    // Stops and closes the device; nothing when it is closed.
    void CloseToneOutput();

    // Creates the audio thread unless one runs; false when one ran already.
    bool StartAudioThread();
    // Asks the audio thread to end, waits for it and destroys it; false when
    // none ran.
    bool StopAudioThread();
    bool audioThreadRunning() const { return AudioThread != nullptr; }
    bool deviceOpen() const;

    // Called on the audio thread when the device fails while the tone plays;
    // the device is closed by then. Must not block on the UI thread.
    std::function<void(const std::string&)> OnDeviceFailure;

private:
    friend class TAudioThread;
    enum class Slot { NoDevice, Busy, Queued };
    // Audio thread: refills buffer `slot` when the device has played it.
    Slot serviceSlot(int slot, double& phase);

    std::atomic<float>& frequencyHz_;
    mutable std::mutex deviceMutex_;
    std::unique_ptr<platform::AudioOutput> ToneOutputDevice; // guarded by deviceMutex_
    std::array<std::array<int16_t, ToneBufferSamples>, ToneBufferCount> ToneBuffers{};
    std::unique_ptr<TAudioThread> AudioThread; // UI thread only
};

} // namespace station
