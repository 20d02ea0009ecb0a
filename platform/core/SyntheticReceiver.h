#pragma once
// A receiver without hardware, for tests and for machines without a dongle:
// a list of devices with their identity strings, and a sample source that
// fills every read.
#include "Receiver.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

struct SyntheticDeviceInfo {
    std::string name;
    std::string manufacturer;
    std::string product;
    std::string serial;
};

// What the device was last told; the sample source may use it.
struct SyntheticTuning {
    uint32_t sampleRate = 0;
    uint32_t centerFrequencyHz = 0;
    int gainTenthsDb = 0;
    uint64_t bytesDelivered = 0;
};

class SyntheticReceiver final : public ReceiverDriver {
public:
    using SampleSource = std::function<void(uint8_t* buffer, int length, const SyntheticTuning& tuning)>;

    explicit SyntheticReceiver(std::vector<SyntheticDeviceInfo> devices = {});

    void setSampleSource(SampleSource source);
    // Failure injection: open fails with this code (0: open works).
    void setOpenError(int code) { openError_ = code; }
    // A configuration call (sample rate, frequency, gain) fails with -1.
    void setConfigureFails(bool fails) { configureFails_ = fails; }
    // Reads fail with -1 after this many successful reads (-1: never).
    void setReadsBeforeFailure(int reads) { readsBeforeFailure_ = reads; }
    // Sleep so that reads arrive at the real rate of the set sample rate.
    void setPaced(bool paced) { paced_ = paced; }
    // A receiver that delivers nothing and reports no error (a device that
    // hangs): every read returns after a few milliseconds without a byte.
    void setSilent(bool silent) { silent_ = silent; }
    // A read that hangs without an error (a stalled USB transfer): while
    // stalled, every read blocks until the stall ends, then delivers as
    // usual. A test ends the stall on every way out: the device's reader
    // holds the receiver, so it outlives any blocked read.
    void setStalled(bool stalled);
    // A stalled read delivers the samples it had when it began (as a stalled
    // USB transfer does), not those of when the stall ends.
    void setStallKeepsSamples(bool keeps) { stallKeepsSamples_ = keeps; }
    // Reads blocked by the stall now.
    int stalledReads() const { return stalledReads_.load(); }

    int openCount() const { return openCount_.load(); }
    int openDevices() const { return openDevices_.load(); }
    SyntheticTuning lastTuning() const;

    uint32_t deviceCount() override;
    std::string deviceName(uint32_t index) override;
    int usbStrings(uint32_t index, UsbStrings& strings) override;
    std::unique_ptr<ReceiverDevice> open(uint32_t index, int* error) override;

    // Sample sources.
    static SampleSource constantPair(uint8_t i, uint8_t q);
    // Gaussian noise of `sigma` counts around 127.5 on I and Q, fixed seed.
    static SampleSource gaussianNoise(double sigma, uint32_t seed = 1);
    // A complex tone at `offsetHz` from the centre with `amplitude` counts.
    static SampleSource tone(double offsetHz, double amplitude, double noiseSigma = 0.0, uint32_t seed = 1);

private:
    friend class SyntheticDevice;
    void waitWhileStalled();
    std::vector<SyntheticDeviceInfo> devices_;
    mutable std::mutex mutex_;
    SampleSource source_;
    SyntheticTuning tuning_;
    std::atomic<int> openError_{0};
    std::atomic<bool> configureFails_{false};
    std::atomic<int> readsBeforeFailure_{-1};
    std::atomic<bool> paced_{false};
    std::atomic<bool> silent_{false};
    std::atomic<bool> stallKeepsSamples_{false};
    std::atomic<int> openCount_{0};
    std::atomic<int> openDevices_{0};
    std::mutex stallMutex_;
    std::condition_variable stallEnded_;
    bool stalled_ = false; // guarded by stallMutex_
    std::atomic<int> stalledReads_{0};
};

} // namespace platform
