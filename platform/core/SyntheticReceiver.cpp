/*
 * Simulates receiver hardware: SyntheticReceiver holds the device list, the sample source, the
 * last tuning and the failure switches, and each SyntheticDevice it opens reads and writes that
 * shared state. A read takes a snapshot of source and tuning under mutex_ and fills the buffer
 * outside the lock, with mid-grey 128 when there is no source. It then adds its length to
 * bytesDelivered, which lets the tone source keep its phase across reads. The static sources build
 * fill functions that own their random generators.
 */
#include "SyntheticReceiver.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

namespace platform {

class SyntheticDevice final : public ReceiverDevice {
public:
    // openDevices_ follows device lifetimes, so the receiver must outlive every device it has
    // opened.
    explicit SyntheticDevice(SyntheticReceiver& owner) : owner_(owner) { ++owner_.openDevices_; }
    ~SyntheticDevice() override { --owner_.openDevices_; }

    int setSampleRate(uint32_t rate) override { return configure([&](SyntheticTuning& t) { t.sampleRate = rate; }); }
    int setCenterFreq(uint32_t hz) override { return configure([&](SyntheticTuning& t) { t.centerFrequencyHz = hz; }); }
    int setTunerGainMode(int) override { return 0; }
    int setTunerGain(int gain) override { return configure([&](SyntheticTuning& t) { t.gainTenthsDb = gain; }); }
    int setAgcMode(int) override { return 0; }
    int resetBuffer() override { return 0; }

    int readSync(uint8_t* buffer, int length, int* bytesRead) override {
        // The stall setting is read once per read; it decides whether the read blocks before
        // taking its samples or after it has filled the buffer.
        const bool samplesFirst = owner_.stallKeepsSamples_;
        if (!samplesFirst) owner_.waitWhileStalled();
        int limit = owner_.readsBeforeFailure_.load();
        // reads_ counts only this device's successful reads; e.g. a limit of 2 lets two reads
        // deliver and fails every later one with -1. Silent reads are not counted.
        if (limit >= 0 && reads_ >= limit) {
            if (bytesRead) *bytesRead = 0;
            return -1;
        }
        if (owner_.silent_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (bytesRead) *bytesRead = 0;
            return 0;
        }
        ++reads_;
        SyntheticReceiver::SampleSource source;
        SyntheticTuning tuning;
        {
            std::lock_guard lock(owner_.mutex_);
            source = owner_.source_;
            tuning = owner_.tuning_;
        }
        if (source) source(buffer, length, tuning);
        else std::memset(buffer, 128, static_cast<size_t>(length));
        {
            std::lock_guard lock(owner_.mutex_);
            owner_.tuning_.bytesDelivered += static_cast<uint64_t>(length);
        }
        if (samplesFirst) owner_.waitWhileStalled();
        if (owner_.paced_ && tuning.sampleRate > 0) {
            // One IQ pair is two bytes; e.g. 262144 bytes at 2.4 MHz sleep 1e6 × 131072 / 2400000
            // ≈ 54613 µs.
            auto us = static_cast<long long>(1e6 * (length / 2) / tuning.sampleRate);
            std::this_thread::sleep_for(std::chrono::microseconds(us));
        }
        if (bytesRead) *bytesRead = length;
        return 0;
    }

private:
    template <typename F>
    int configure(F f) {
        // A failing configuration call leaves the tuning unchanged.
        if (owner_.configureFails_) return -1;
        std::lock_guard lock(owner_.mutex_);
        f(owner_.tuning_);
        return 0;
    }

    SyntheticReceiver& owner_;
    int reads_ = 0;
};

SyntheticReceiver::SyntheticReceiver(std::vector<SyntheticDeviceInfo> devices) : devices_(std::move(devices)) {}

void SyntheticReceiver::setStalled(bool stalled) {
    {
        std::lock_guard lock(stallMutex_);
        stalled_ = stalled;
    }
    if (!stalled) stallEnded_.notify_all();
}

void SyntheticReceiver::waitWhileStalled() {
    std::unique_lock lock(stallMutex_);
    // stalledReads_ counts only reads that actually block, and only while they block.
    if (!stalled_) return;
    ++stalledReads_;
    stallEnded_.wait(lock, [this] { return !stalled_; });
    --stalledReads_;
}

void SyntheticReceiver::setSampleSource(SampleSource source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

SyntheticTuning SyntheticReceiver::lastTuning() const {
    std::lock_guard lock(mutex_);
    return tuning_;
}

uint32_t SyntheticReceiver::deviceCount() { return static_cast<uint32_t>(devices_.size()); }

std::string SyntheticReceiver::deviceName(uint32_t index) {
    return index < devices_.size() ? devices_[index].name : std::string();
}

int SyntheticReceiver::usbStrings(uint32_t index, UsbStrings& s) {
    if (index >= devices_.size()) return -1;
    s.manufacturer = devices_[index].manufacturer;
    s.product = devices_[index].product;
    s.serial = devices_[index].serial;
    return 0;
}

std::unique_ptr<ReceiverDevice> SyntheticReceiver::open(uint32_t index, int* error) {
    // An index past the list reports -1 whatever code was injected; any code of 0 or above opens a
    // device.
    int code = index < devices_.size() ? openError_.load() : -1;
    if (error) *error = code;
    std::unique_ptr<ReceiverDevice> device;
    if (code >= 0) device = std::make_unique<SyntheticDevice>(*this);
    // Counted once the device is open: whoever sees the count sees it open.
    ++openCount_;
    return device;
}

SyntheticReceiver::SampleSource SyntheticReceiver::constantPair(uint8_t i, uint8_t q) {
    return [i, q](uint8_t* buffer, int length, const SyntheticTuning&) {
        // Fills whole pairs only; an odd final byte keeps what the buffer held.
        for (int k = 0; k + 1 < length; k += 2) {
            buffer[k] = i;
            buffer[k + 1] = q;
        }
    };
}

namespace {
uint8_t clampSample(double v) {
    // Rounds to the nearest integer and clamps to the byte range, e.g. 300.2 gives 255 and -3.4
    // gives 0.
    long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}
} // namespace

SyntheticReceiver::SampleSource SyntheticReceiver::gaussianNoise(double sigma, uint32_t seed) {
    // The generator lives behind a shared_ptr so the const call can advance it and successive
    // reads continue one sequence; copies of the source share it.
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng, sigma](uint8_t* buffer, int length, const SyntheticTuning&) {
        std::normal_distribution<double> dist(127.5, sigma);
        for (int k = 0; k < length; ++k) buffer[k] = clampSample(dist(*rng));
    };
}

SyntheticReceiver::SampleSource SyntheticReceiver::tone(double offsetHz, double amplitude, double noiseSigma,
                                                        uint32_t seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng, offsetHz, amplitude, noiseSigma](uint8_t* buffer, int length, const SyntheticTuning& t) {
        std::normal_distribution<double> dist(0.0, noiseSigma > 0 ? noiseSigma : 1.0);
        // A device never told a rate is taken to run at 2.4 MHz.
        double rate = t.sampleRate ? t.sampleRate : 2400000.0;
        // The sample index continues from the bytes already delivered, so the phase runs on across
        // reads; e.g. 1000 Hz at 2.4 MHz turns 2π/2400 per sample.
        uint64_t n0 = t.bytesDelivered / 2;
        for (int k = 0; k + 1 < length; k += 2) {
            double phase = 2.0 * M_PI * offsetHz * static_cast<double>(n0 + static_cast<uint64_t>(k / 2)) / rate;
            double ni = noiseSigma > 0 ? dist(*rng) : 0.0;
            double nq = noiseSigma > 0 ? dist(*rng) : 0.0;
            buffer[k] = clampSample(127.5 + amplitude * std::cos(phase) + ni);
            buffer[k + 1] = clampSample(127.5 + amplitude * std::sin(phase) + nq);
        }
    };
}

} // namespace platform
