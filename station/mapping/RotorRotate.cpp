/*
 * Runs one scan on a worker thread. Start hands Execute to the thread. Execute builds a WorkerHost
 * over the inputs, the view, the UI caller and the two stop flags, and lets runScan drive the
 * rotator through it. Execute then posts the result to the view's finished callback. ScanReadBacks
 * shares the rotator's last position texts between threads under its own mutex. Close and Halt
 * raise their flags under moveMutex_, the lock that sendMove holds from its check to its send, so
 * once either returns no further move command goes out.
 */
#include "RotorRotate.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ProcessList.h"
#include "station/sky/RotatorLink.h"

#include <chrono>
#include <thread>

namespace station::scan {

void ScanReadBacks::set(bool elevation, const QString& text) {
    // The flag picks which of the two texts is replaced. The lock keeps a reader on another thread
    // from copying a QString while it is being written.
    std::lock_guard lock(mutex_);
    (elevation ? elevation_ : azimuth_) = text;
}

QString ScanReadBacks::text(bool elevation) const {
    std::lock_guard lock(mutex_);
    return elevation ? elevation_ : azimuth_;
}

// Parses a copy taken through text(), so the mutex is held only for the copy and not while
// parsing.
std::optional<double> ScanReadBacks::value(bool elevation) const {
    return platform::TryStrToFloat(text(elevation).toStdString());
}

namespace {

// The ScanHost the worker gives runScan. It holds references into the owning TRotorRotate and its
// inputs, so it lives only for the length of Execute.
class WorkerHost final : public ScanHost {
public:
    WorkerHost(const ScanInputs& in, const ScanView& view, const platform::UiCaller& ui,
               const std::atomic<bool>& closed, const std::atomic<bool>& halted, std::mutex& moveMutex)
        : in_(in), view_(view), ui_(ui), closed_(closed), halted_(halted), moveMutex_(moveMutex) {}

    void send(const QByteArray& message) override { in_.link.Send(message); }
    bool sendMove(const QByteArray& message) override {
        // Holding moveMutex_ across the check and the send means a Close or Halt either waits for
        // this send to finish or is seen by the check, never in between.
        std::lock_guard lock(moveMutex_);
        if (halted_.load() || abortRequested() || closed()) return false;
        in_.link.Send(message);
        return true;
    }
    // The worker sleeps where the original spun: the same waits, no core burnt.
    void waitMs(int ms) override {
        // When a wait function is set it takes the whole wait; otherwise a non-positive time
        // sleeps not at all.
        if (in_.wait)
            in_.wait(ms);
        else if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    std::optional<double> azimuthReadBack() override { return in_.readBacks.value(false); }
    std::optional<double> elevationReadBack() override { return in_.readBacks.value(true); }
    float noiseReading() override { return in_.noiseReading.load(); }
    // Steady-clock stamp that waitForFreshReading compares with the first-sample time of the
    // newest reading.
    void pointReached() override { reachedUs_ = platform::SteadyMicroseconds(); }
    // Real time, whatever the run's waits: the receiver and the measurement
    // keep it. Time in which the station or its capture thread was held back
    // does not count.
    bool waitForFreshReading() override {
        if (!in_.noiseReadingFromUs) return true;
        const int64_t fromUs = platform::SteadyMicroseconds();
        // Loops until the newest reading began at or after the moment the point was reached,
        // polling once per millisecond.
        while (in_.noiseReadingFromUs->load() < reachedUs_) {
            const int64_t nowUs = platform::SteadyMicroseconds();
            const int64_t waitedUs = in_.holdBacks ? in_.holdBacks->during(fromUs, nowUs).ownUs() : nowUs - fromUs;
            // The bound is in microseconds, so the default 5000 ms gives 5,000,000 µs of counted
            // waiting.
            if (abortRequested() || closed() || waitedUs >= int64_t{1000} * in_.freshReadingWaitMs) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool abortRequested() override { return in_.abortScan.load() == 1; }
    bool closed() override { return closed_.load() || ui_.Stopping(); }
    bool checkRotatorProgram() override {
        // Looks for the rotator program among the running process names. When it is absent, the
        // view's rotatorMissing callback, if set, runs on the UI thread and the scan is told to
        // end.
        if (rotator::isRotatorProgramRunning(platform::runningProcessNames())) return true;
        ui_.Call([this] {
            if (view_.rotatorMissing) view_.rotatorMissing();
        });
        return false;
    }

    void showStatus(const QString& text) override {
        // Each display call captures its values by copy and runs the view callback on the UI
        // thread through ui_.
        ui_.Call([this, text] { view_.status(text); });
    }
    void showTarget(std::optional<double> az, std::optional<double> el) override {
        ui_.Call([this, az, el] { view_.target(az, el); });
    }
    void showPollCount(int count) override {
        ui_.Call([this, count] { view_.pollCount(count); });
    }
    void showPointNumber(int number) override {
        ui_.Call([this, number] { view_.pointNumber(number); });
    }
    void showPoint(int index, double db) override {
        ui_.Call([this, index, db] { view_.point(index, db); });
    }
    void clearPoints() override {
        ui_.Call([this] { view_.clearPoints(); });
    }

private:
    const ScanInputs& in_;
    const ScanView& view_;
    const platform::UiCaller& ui_;
    const std::atomic<bool>& closed_;
    const std::atomic<bool>& halted_;
    std::mutex& moveMutex_;
    int64_t reachedUs_ = 0;
};

} // namespace

TRotorRotate::TRotorRotate(ScanSettings settings, ScanInputs inputs, ScanView view, platform::UiCaller::Post post)
    : settings_(settings), inputs_(inputs), view_(std::move(view)), ui_(std::move(post)) {}

// Close comes first so the worker sends no further move, then pending UI calls are cancelled, then
// the worker thread is joined.
TRotorRotate::~TRotorRotate() {
    Close();
    ui_.Cancel();
    thread_.Join();
}

void TRotorRotate::Close() {
    std::lock_guard lock(moveMutex_);
    closed_ = true;
}

void TRotorRotate::Halt() {
    std::lock_guard lock(moveMutex_);
    halted_ = true;
}

// Unlike the destructor it does not join. The worker may still run its final steps, but none of
// its UI calls reaches the window.
void TRotorRotate::Detach() {
    Close();
    ui_.Cancel();
}

void TRotorRotate::Start() {
    thread_.Start([this] { Execute(); });
}

void TRotorRotate::Execute() {
    // Execute reads settings_ and inputs_ while the owner may call Close, Halt or Detach, which
    // touch only the atomics, the mutex and ui_.
    WorkerHost host(inputs_, view_, ui_, closed_, halted_, moveMutex_);
    const ScanResult result = runScan(settings_, host);
    ui_.Call([this, result] { view_.finished(result); });
}

} // namespace station::scan
