/*
 * Runs the receiver on a worker thread and turns its failures into text for the user. Start counts
 * the thread in CaptureThreadsRunning before launching it. Execute opens the device, applies the
 * configuration calls in order, then reads into the shared capture buffer under its semaphore
 * until a stop flag is raised or a read fails. Failures reach onFailure_ on this thread. Guard
 * objects make sure the running count drops only after the device has closed.
 */
#include "CaptureThread.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/ProcessorWait.h"

#include <optional>

namespace station {

std::string captureFailureMessage(const CaptureFailure& f) {
    const std::string code = " (error " + std::to_string(f.code) + ")";
    switch (f.kind) {
    case CaptureFailure::Kind::Open:
        return "ERROR : The RTL-SDR receiver could not be opened" + code +
               ".\nOn Linux the usual causes are the kernel's DVB-T driver holding the device (unload "
               "dvb_usb_rtl28xxu and blacklist it) or no access rights to the USB device (udev rules, plugdev "
               "group). Capture was stopped.";
    case CaptureFailure::Kind::Configure:
        return "ERROR : The RTL-SDR receiver could not be configured: " + f.step + " failed" + code +
               ".\nCapture was stopped.";
    case CaptureFailure::Kind::Read:
        return "ERROR : Reading samples from the RTL-SDR receiver failed" + code +
               ".\nThe receiver may have been unplugged. Capture was stopped.";
    }
    // Reached only for a kind value outside the three listed.
    return "ERROR : RTL-SDR receiver failure" + code;
}

MyCaptureThread::MyCaptureThread(StationState& state, std::shared_ptr<platform::ReceiverDriver> driver,
                                 FailureHandler onFailure)
    : state_(state), driver_(std::move(driver)), onFailure_(std::move(onFailure)) {}

MyCaptureThread::~MyCaptureThread() = default;

// Two bytes make one sample, so a block lasts 500000 × bytes / rate µs. For example, 65,536 bytes
// at 2,048,000 samples/s last 16,000 µs. A read of 20,000 µs gets a span of 16,000; a read of
// 40,000 µs (more than 2 × 16,000) gets 40,000, so the block is dated from the read's start. At
// rate 0 any positive read time is used.
CaptureBlockTime blockTimeOfRead(int64_t startUs, int64_t endUs, int bytesRead, uint32_t sampleRate) {
    // Two bytes a sample.
    const int64_t samplesUs = sampleRate > 0 ? int64_t{500000} * bytesRead / sampleRate : 0;
    const int64_t readUs = endUs - startUs;
    return {endUs, readUs > LateReadFactor * samplesUs ? readUs : samplesUs};
}

std::string receiverBusyMessage(const std::string& previousRun, const std::string& notStarted) {
    return "ERROR : " + previousRun + " has not ended yet (the receiver does not answer).\n" + notStarted;
}

void MyCaptureThread::Start() {
    // A second Start does nothing, so the count is entered only once.
    if (thread_.Started()) return;
    // Counted from now, before the receiver opens, until it has closed.
    state_.CaptureThreadsRunning.enter();
    try {
        thread_.Start([this] { Execute(); }, [this] { state_.StopCapture = 1; });
    } catch (...) {
        // Execute never ran, so its guard will not leave the count; it is left here before
        // rethrowing.
        state_.CaptureThreadsRunning.leave();
        throw;
    }
}

void MyCaptureThread::Execute() {
    // Declared first: the count goes down after the device has closed.
    struct Counted {
        platform::RunningCount& count;
        ~Counted() { count.leave(); }
    } counted{state_.CaptureThreadsRunning};
    // While this thread runs, the station's account of who held its blocks
    // back watches it, with a pulse of its own (ended before the count).
    struct Watched {
        platform::HoldBackAccount& account;
        const int tid = platform::currentThreadId();
        explicit Watched(platform::HoldBackAccount& a) : account(a) { account.watch(tid); }
        ~Watched() { account.unwatch(tid); }
    } watched{state_.HoldBacks};
    const platform::HoldBackPulse pulse(state_.HoldBacks);
    const auto fail = [this](CaptureFailure::Kind kind, const char* step, int code) {
        if (onFailure_) onFailure_(CaptureFailure{kind, step, code});
    };
    // The index and sample rate are read once per run; frequency and gain are read again before
    // each block.
    const uint32_t index = static_cast<uint32_t>(state_.DeviceIndex.load());
    const uint32_t sampleRate = state_.SampleRate.load();
    int openCode = 0;
    std::unique_ptr<platform::ReceiverDevice> dev = driver_->open(index, &openCode);
    if (!dev) {
        // A non-negative open code is reported as -1, so the failure code is always negative.
        fail(CaptureFailure::Kind::Open, "rtlsdr_open", openCode < 0 ? openCode : -1);
        return;
    }
    struct Step {
        const char* name;
        std::function<int()> call;
    };
    // The calls run in this order and stop at the first negative return, which is reported by its
    // name. Manual gain mode is set before the gain itself.
    const Step steps[] = {
        {"rtlsdr_set_agc_mode", [&] { return dev->setAgcMode(0); }},
        {"rtlsdr_set_sample_rate", [&] { return dev->setSampleRate(sampleRate); }},
        {"rtlsdr_set_center_freq",
         [&] { return dev->setCenterFreq(static_cast<uint32_t>(state_.CenterFrequency.load())); }},
        {"rtlsdr_set_tuner_gain_mode", [&] { return dev->setTunerGainMode(1); }},
        {"rtlsdr_set_tuner_gain", [&] { return dev->setTunerGain(state_.TunerGain.load()); }},
        {"rtlsdr_reset_buffer", [&] { return dev->resetBuffer(); }},
    };
    for (const Step& s : steps) {
        const int rc = s.call();
        if (rc < 0) {
            fail(CaptureFailure::Kind::Configure, s.name, rc);
            return; // the device closes with dev
        }
    }
    // Each block is recorded with how long after the one before it came and
    // how long of that this thread waited for a processor, read right after
    // the read returned (the figure is brought up to date as the thread gets
    // the processor back).
    const platform::ProcessorWaitReader processorWait = platform::processorWaitReader();
    // The processor-wait baseline is taken before the first read. lastEndUs starts empty, so the
    // first block's gap is counted from its own read start.
    std::optional<int64_t> lastEndUs, lastWaitUs = processorWait();
    while (state_.StopRequest == 0 && state_.StopCapture == 0) {
        // A false wait ends the loop without reading and without a release.
        if (!state_.CaptureBufferSemaphore.wait()) break;
        // These calls run again before every read, so changes to the state take effect on the next
        // block; their return values are ignored.
        dev->setCenterFreq(static_cast<uint32_t>(state_.CenterFrequency.load()));
        dev->setTunerGain(state_.TunerGain.load());
        int bytesRead = 0;
        const int64_t startUs = platform::SteadyMicroseconds();
        const int rc = dev->readSync(state_.CaptureBuffer.data(), CaptureBufferBytes, &bytesRead);
        const int64_t endUs = platform::SteadyMicroseconds();
        const std::optional<int64_t> waitUs = processorWait();
        state_.CaptureBytesRead = bytesRead;
        // The generation moves on every read, even a failed or empty one. Block time,
        // CaptureBlocks and the block counts move only when data came.
        ++state_.CaptureBufferGeneration;
        if (rc >= 0 && bytesRead > 0) {
            state_.CaptureBufferTime = blockTimeOfRead(startUs, endUs, bytesRead, sampleRate);
            state_.CaptureBlocks.add({endUs, endUs - lastEndUs.value_or(startUs),
                                      waitUs && lastWaitUs ? *waitUs - *lastWaitUs : -1});
            lastEndUs = endUs;
            lastWaitUs = waitUs;
            ++blocks_;
            ++state_.CaptureBlockCount;
        }
        // The buffer is released and readers are woken before a failure is reported, so no reader
        // stays blocked on it.
        state_.CaptureBufferSemaphore.release();
        state_.MeasurementWake.raise();
        if (rc < 0) {
            // Only a failure the user did not ask for is reported.
            if (state_.StopRequest == 0 && state_.StopCapture == 0)
                fail(CaptureFailure::Kind::Read, "rtlsdr_read_sync", rc);
            break;
        }
        // Sleeps 1 ms after a block with data and 2 ms after an empty read.
        std::this_thread::sleep_for(std::chrono::milliseconds(bytesRead > 0 ? 1 : 2));
    }
    dev->resetBuffer();
}

} // namespace station
