#pragma once
// The horizon worker: runs one noise horizon map (HorizonRun) on the shared
// worker thread against the window's rotator link and its read-backs, takes
// the step-by-step readings from the capture buffer, and hands every display
// update, the log and each reading to the UI thread through the waiting
// call. One worker per MAP; the window keeps it until it has ended.
#include "platform/core/UiCaller.h"
#include "platform/core/WorkerThread.h"
#include "station/mapping/HorizonMap.h"
#include "station/mapping/HorizonRun.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace station {
class ReceiverWait;
class RotatorLink;
struct StationState;
namespace scan {
class ScanReadBacks;
}
} // namespace station

namespace station::horizon {

// The window's side, each run on the UI thread.
struct HorizonView {
    std::function<void(const QString&)> showLogLine;   // the one-line logger field
    std::function<void(const QString&)> appendLogLine; // the logger, the time added
    std::function<void(const QString&)> appendLogHead; // the logger, as it stands
    std::function<void(const QString&)> phase;
    std::function<void(double)> azimuthTarget;
    std::function<void(double)> elevationTarget;
    std::function<void(int, const GridPoint&, const NoiseLevel&)> reading;
    std::function<void()> finalEnable;
    // On the fly: all readings in ("Finished mapping PRESS STOP", "Save
    // readings" back); the sampling check's result and count.
    std::function<void()> completeOnTheFly;
    std::function<void(bool, int)> sampling;
    // The last step: the end stamp, "Save readings" back, a failure shown.
    std::function<void(const HorizonOutcome&)> finished;
};

struct HorizonInputs {
    const RotatorLink& link;
    const scan::ScanReadBacks& readBacks;
    StationState& state; // StopHorizon, HorizonForward, HorizonMapping, the capture buffer
    // Readings stored so far (the window's count; the on-the-fly reader's
    // readings raise it on the UI thread).
    const std::atomic<int>& readingsTaken;
    // Run-clock milliseconds per real millisecond; tests run faster than
    // real time, with every wait and time-out shortened alike.
    double timeScale = 1;
    // How long the receiver may deliver no block before a reading gives up,
    // real milliseconds whatever the time scale.
    int freshBlockWaitMs = 3000;
};

class HorizonRotate {
public:
    HorizonRotate(HorizonMap map, HorizonInputs inputs, HorizonView view, platform::UiCaller::Post post);
    ~HorizonRotate(); // cancels the calls, which ends the run too, then joins
    HorizonRotate(const HorizonRotate&) = delete;
    HorizonRotate& operator=(const HorizonRotate&) = delete;

    void Start();
    // The window goes away: no call reaches it any more, and the run ends
    // whatever StopHorizon says later.
    void Detach() { ui_.Cancel(); }
    bool Finished() const { return thread_.Finished(); }
    bool WaitFor(int timeoutMs) { return thread_.WaitFor(timeoutMs); }

private:
    void Execute();

    HorizonMap map_;
    HorizonInputs inputs_;
    HorizonView view_;
    platform::UiCaller ui_;
    platform::WorkerThread thread_; // last: joined before the rest goes
};

// The step-by-step reading of 100 copies of the capture buffer: the mean of
// their block means, and the last block's mean; none when a copy's wait for
// the buffer gave up.
std::optional<NoiseLevel> readCaptureLevel(ReceiverWait& wait, int blocks = 100);

} // namespace station::horizon
