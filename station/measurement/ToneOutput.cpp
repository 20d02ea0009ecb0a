/*
 * Drives the tone's audio device from the UI thread and from a polling audio thread. TAudioThread
 * starts running in its constructor and loops on serviceSlot, which works under deviceMutex_.
 * serviceSlot refills a buffer that the device has finished with and queues it again, carrying the
 * phase over. Opening queues four start bursts that prime the device. Teardown stops and joins the
 * thread before the device is closed.
 */
#include "ToneOutput.h"

#include <chrono>
#include <thread>

namespace station {

TAudioThread::TAudioThread(ToneOutput& output) : output_(output) {
    // The thread starts at once, so output_ must outlive this object.
    thread_.Start([this] { Execute(); });
}

TAudioThread::~TAudioThread() {
    Terminate();
    WaitFor();
}

void TAudioThread::WaitFor() { thread_.Join(); }

void TAudioThread::Execute() {
    using namespace std::chrono_literals;
    // The slot advances only after a successful queue. A busy slot is polled again, so the buffers
    // are refilled in the order they were queued.
    int slot = 0;
    while (!terminated_) {
        switch (output_.serviceSlot(slot, TonePhase)) {
        case ToneOutput::Slot::NoDevice:
            std::this_thread::sleep_for(10ms);
            break;
        case ToneOutput::Slot::Busy:
            std::this_thread::sleep_for(1ms);
            break;
        case ToneOutput::Slot::Queued:
            // Wraps 3 back to 0.
            slot = (slot + 1) % ToneBufferCount;
            break;
        }
    }
}

ToneOutput::ToneOutput(std::atomic<float>& frequencyHz, std::unique_ptr<platform::AudioOutput> device)
    : frequencyHz_(frequencyHz), ToneOutputDevice(std::move(device)) {}

ToneOutput::~ToneOutput() {
    // The thread is joined before the close, so no serviceSlot call can be using the device while
    // it closes.
    StopAudioThread();
    CloseToneOutput();
}

bool ToneOutput::OpenToneOutput(std::string& error) {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    if (!ToneOutputDevice) {
        error = "no audio output";
        return false;
    }
    // An open device is left alone, so opening twice does not requeue the bursts.
    if (ToneOutputDevice->isOpen()) return true;
    if (!ToneOutputDevice->open(ToneSampleRate, ToneBufferSamples, ToneBufferCount, error)) return false;
    // Each burst starts from phase 0 on its own, apart from the thread's TonePhase. A failed queue
    // closes the device, so the next open starts over.
    for (int i = 0; i < ToneBufferCount; ++i) {
        FillToneStartBurst(ToneBuffers[i].data(), ToneBufferSamples);
        if (!ToneOutputDevice->queue(i, ToneBuffers[i].data(), ToneBufferSamples)) {
            error = ToneOutputDevice->lastError();
            ToneOutputDevice->close();
            return false;
        }
    }
    return true;
}

void ToneOutput::CloseToneOutput() {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    if (ToneOutputDevice && ToneOutputDevice->isOpen()) ToneOutputDevice->close();
}

bool ToneOutput::StartAudioThread() {
    // At most one audio thread exists at a time.
    if (AudioThread) return false;
    AudioThread = std::make_unique<TAudioThread>(*this);
    return true;
}

bool ToneOutput::StopAudioThread() {
    if (!AudioThread) return false;
    // The loop sees terminated_ only between serviceSlot calls, so WaitFor may last up to one 10
    // ms sleep.
    AudioThread->Terminate();
    AudioThread->WaitFor();
    AudioThread.reset();
    return true;
}

bool ToneOutput::deviceOpen() const {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    return ToneOutputDevice && ToneOutputDevice->isOpen();
}

ToneOutput::Slot ToneOutput::serviceSlot(int slot, double& phase) {
    // failure is declared outside the lock scope so the callback at the end runs after the mutex
    // is released.
    std::string failure;
    {
        std::lock_guard<std::mutex> lock(deviceMutex_);
        if (!ToneOutputDevice || !ToneOutputDevice->isOpen()) return Slot::NoDevice;
        if (!ToneOutputDevice->slotDone(slot)) return Slot::Busy;
        auto& buffer = ToneBuffers[static_cast<size_t>(slot)];
        // The pitch is read once per buffer, so a change is heard at the next refill, about 93 ms
        // later at most.
        FillToneBuffer(buffer.data(), ToneBufferSamples, frequencyHz_.load(std::memory_order_relaxed), phase);
        if (ToneOutputDevice->queue(slot, buffer.data(), ToneBufferSamples)) return Slot::Queued;
        // A device that fails while playing is closed, as if it had never
        // opened: the thread waits for a new "Start tone".
        failure = ToneOutputDevice->lastError();
        ToneOutputDevice->close();
    }
    // This runs outside the lock, so the callback cannot deadlock against the UI thread's open or
    // close.
    if (OnDeviceFailure) OnDeviceFailure(failure);
    return Slot::NoDevice;
}

} // namespace station
