/*
 * Adapts librtlsdr to the receiver interfaces: RtlSdrDriver enumerates and opens dongles, and each
 * opened handle is wrapped in an RtlSdrDevice that passes every call and its return code straight
 * through. receiverDriver hands out the driver installed in the services, or else one RtlSdrDriver
 * made on first use and kept for the life of the process.
 */
#include "Receiver.h"
#include "Services.h"

#include <rtl-sdr.h>

#include <mutex>

namespace platform {

namespace {

class RtlSdrDevice final : public ReceiverDevice {
public:
    explicit RtlSdrDevice(rtlsdr_dev_t* dev) : dev_(dev) {}
    // The wrapper owns the handle from a successful open on and closes it when destroyed.
    ~RtlSdrDevice() override { rtlsdr_close(dev_); }
    int setSampleRate(uint32_t rate) override { return rtlsdr_set_sample_rate(dev_, rate); }
    int setCenterFreq(uint32_t hz) override { return rtlsdr_set_center_freq(dev_, hz); }
    int setTunerGainMode(int manual) override { return rtlsdr_set_tuner_gain_mode(dev_, manual); }
    int setTunerGain(int gain) override { return rtlsdr_set_tuner_gain(dev_, gain); }
    int setAgcMode(int on) override { return rtlsdr_set_agc_mode(dev_, on); }
    int resetBuffer() override { return rtlsdr_reset_buffer(dev_); }
    int readSync(uint8_t* buffer, int length, int* bytesRead) override {
        return rtlsdr_read_sync(dev_, buffer, length, bytesRead);
    }

private:
    rtlsdr_dev_t* dev_;
};

class RtlSdrDriver final : public ReceiverDriver {
public:
    uint32_t deviceCount() override { return rtlsdr_get_device_count(); }
    std::string deviceName(uint32_t index) override {
        const char* name = rtlsdr_get_device_name(index);
        return name ? name : "";
    }
    int usbStrings(uint32_t index, UsbStrings& s) override {
        // The buffers start zeroed, so any string the call leaves unwritten reads back as empty;
        // the copies are made whatever rc says, and rc goes back to the caller.
        char m[256] = {}, p[256] = {}, sn[256] = {};
        int rc = rtlsdr_get_device_usb_strings(index, m, p, sn);
        s.manufacturer = m;
        s.product = p;
        s.serial = sn;
        return rc;
    }
    std::unique_ptr<ReceiverDevice> open(uint32_t index, int* error) override {
        rtlsdr_dev_t* dev = nullptr;
        int rc = rtlsdr_open(&dev, index);
        // The code is reported on success too; a negative code or a null handle gives no device.
        if (error) *error = rc;
        if (rc < 0 || !dev) return nullptr;
        return std::make_unique<RtlSdrDevice>(dev);
    }
};

std::mutex driverMutex;
std::shared_ptr<ReceiverDriver> rtlSdrDriver; // made on first use

} // namespace

std::shared_ptr<ReceiverDriver> makeRtlSdrDriver() { return std::make_shared<RtlSdrDriver>(); }

std::shared_ptr<ReceiverDriver> receiverDriver() {
    // An installed driver wins and is checked without taking driverMutex; otherwise one shared
    // driver is made lazily under the lock, so concurrent first callers all get the same instance.
    if (std::shared_ptr<ReceiverDriver> driver = services().receiver) return driver;
    std::lock_guard lock(driverMutex);
    if (!rtlSdrDriver) rtlSdrDriver = makeRtlSdrDriver();
    return rtlSdrDriver;
}

} // namespace platform
