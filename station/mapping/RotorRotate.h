#pragma once
// The worker of the 3D scan: runs one scan (ScanRun) on the shared worker
// thread against the window's rotator link, its read-backs and the newest
// noise reading, and hands every display update to the UI thread through the
// waiting call. One worker per GO; its owner keeps it until it has ended.
#include "platform/core/HoldBackAccount.h"
#include "platform/core/UiCaller.h"
#include "platform/core/WorkerThread.h"
#include "station/mapping/ScanRun.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace station {
class RotatorLink;
}

namespace station::scan {

// The rotator's position texts as last answered: the listener thread writes
// them, GO and the worker read them.
class ScanReadBacks {
public:
    void set(bool elevation, const QString& text);
    QString text(bool elevation) const;
    // None when the text is no number.
    std::optional<double> value(bool elevation) const;

private:
    mutable std::mutex mutex_;
    QString azimuth_, elevation_;
};

// The window's side, each run on the UI thread.
struct ScanView {
    std::function<void(const QString&)> status;
    std::function<void(std::optional<double>, std::optional<double>)> target;
    std::function<void(int)> pollCount;
    std::function<void(int)> pointNumber;
    std::function<void(int, double)> point;
    std::function<void()> clearPoints;
    // The rotator program is gone: stop the scan and close the window.
    std::function<void()> rotatorMissing;
    // The last step: results shown, the window handed back.
    std::function<void(const ScanResult&)> finished;
};

struct ScanInputs {
    const RotatorLink& link;
    const ScanReadBacks& readBacks;
    const std::atomic<float>& noiseReading;
    const std::atomic<uint8_t>& abortScan;
    // How the worker waits; empty: it sleeps the time given. Tests compress it.
    std::function<void(int)> wait = {};
    // When the first sample of `noiseReading` was taken
    // (platform::SteadyMicroseconds); none: every reading counts as fresh.
    const std::atomic<int64_t>* noiseReadingFromUs = nullptr;
    // How long a point waits for a reading of its own samples, real
    // milliseconds (the measurement plots a reading every 305 ms at most),
    // and the station's account of who held the receiver's blocks back,
    // whose held-back time does not count (none: all of it counts).
    int freshReadingWaitMs = 5000;
    const platform::HoldBackAccount* holdBacks = nullptr;
};

class TRotorRotate {
public:
    TRotorRotate(ScanSettings settings, ScanInputs inputs, ScanView view, platform::UiCaller::Post post);
    ~TRotorRotate(); // the owner raises Close() first
    TRotorRotate(const TRotorRotate&) = delete;
    TRotorRotate& operator=(const TRotorRotate&) = delete;

    void Start();
    // The window closed: no further move, the final steps still run. Once it
    // returns, no move command goes out, so the window's stop is the last.
    void Close();
    // The window stops or aborts the scan: no move command goes out from
    // now on (the run sees the abort flag itself).
    void Halt();
    // The window goes away: no call reaches it any more.
    void Detach();
    bool Finished() const { return thread_.Finished(); }
    bool WaitFor(int timeoutMs) { return thread_.WaitFor(timeoutMs); }

private:
    void Execute();

    ScanSettings settings_;
    ScanInputs inputs_;
    ScanView view_;
    std::atomic<bool> closed_{false};
    // Raised by Halt(); with closed_, set under moveMutex_, which each move
    // command holds from its check to its send.
    std::atomic<bool> halted_{false};
    std::mutex moveMutex_;
    platform::UiCaller ui_;
    platform::WorkerThread thread_;
};

} // namespace station::scan
