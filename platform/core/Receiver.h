#pragma once
// The receiver behind a small interface: librtlsdr in the programs, a
// synthetic receiver in tests. Calls return librtlsdr's codes (0 or more is
// success, negative is failure).
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct UsbStrings {
    std::string manufacturer;
    std::string product;
    std::string serial;
};

class ReceiverDevice {
public:
    virtual ~ReceiverDevice() = default; // closes the device
    virtual int setSampleRate(uint32_t samplesPerSecond) = 0;
    virtual int setCenterFreq(uint32_t frequencyHz) = 0;
    virtual int setTunerGainMode(int manual) = 0;
    virtual int setTunerGain(int gainTenthsDb) = 0;
    virtual int setAgcMode(int on) = 0;
    virtual int resetBuffer() = 0;
    // Blocking read of unsigned 8-bit I/Q pairs, I first.
    virtual int readSync(uint8_t* buffer, int length, int* bytesRead) = 0;
};

class ReceiverDriver {
public:
    virtual ~ReceiverDriver() = default;
    virtual uint32_t deviceCount() = 0;
    virtual std::string deviceName(uint32_t index) = 0;
    virtual int usbStrings(uint32_t index, UsbStrings& strings) = 0;
    // nullptr on failure, with the library's code in *error.
    virtual std::unique_ptr<ReceiverDevice> open(uint32_t index, int* error) = 0;
};

// The driver in use; librtlsdr unless a test has installed another.
std::shared_ptr<ReceiverDriver> receiverDriver();

std::shared_ptr<ReceiverDriver> makeRtlSdrDriver();

} // namespace platform
