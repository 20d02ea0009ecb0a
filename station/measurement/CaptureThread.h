#pragma once
// The capture thread: the only code that talks to the receiver while samples
// flow. It opens and configures the receiver from the station state, then
// reads 65,536-byte blocks into CaptureBuffer under CaptureBufferSemaphore,
// re-applying frequency and gain before every read, until StopRequest or
// StopCapture is raised or a read fails. Readers copy the buffer with
// StationState::copyCaptureBufferIfWritten and compute on their own copy.
#include "platform/core/Receiver.h"
#include "platform/core/WorkerThread.h"
#include "station/core/StationState.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace station {

struct CaptureFailure {
    enum class Kind { Open, Configure, Read };
    Kind kind;
    std::string step; // the receiver call that failed
    int code = 0;     // its return value
};

// The text for the user, "ERROR : ..." with the usual causes on Linux when
// the receiver cannot be opened.
std::string captureFailureMessage(const CaptureFailure& failure);

// The refusal of a start while a stopped run's read still hangs:
// "ERROR : <previousRun> has not ended yet (the receiver does not
// answer).\n<notStarted>".
std::string receiverBusyMessage(const std::string& previousRun, const std::string& notStarted);
// The previous run named where it may be any window's.
inline constexpr const char* ReceiverLastRunText = "The receiver's last run";

// How long a start waits for the receiver of a stopped run: its capture
// thread ends after its current read (109 ms at the lowest sample rate).
constexpr int ReceiverFreeWaitMs = 3000;

// When the samples of one read may have been taken. A read returns as its
// last samples come in, so they last the block's length before its return.
// A read that took more than LateReadFactor times that length either hung
// (a stalled transfer holds the samples it had when the read began) or
// returned late: its samples may be from any time since it began, so the
// block is dated from the read's start.
constexpr int64_t LateReadFactor = 2;
CaptureBlockTime blockTimeOfRead(int64_t startUs, int64_t endUs, int bytesRead, uint32_t sampleRate);

class MyCaptureThread {
public:
    // Called on the capture thread when opening, configuring or reading fails;
    // the owner passes it on to the UI thread (queued) to report and stop.
    using FailureHandler = std::function<void(const CaptureFailure&)>;

    MyCaptureThread(StationState& state, std::shared_ptr<platform::ReceiverDriver> driver,
                    FailureHandler onFailure = {});
    ~MyCaptureThread(); // raises StopCapture when still running, then joins
    MyCaptureThread(const MyCaptureThread&) = delete;
    MyCaptureThread& operator=(const MyCaptureThread&) = delete;

    // Counts itself in CaptureThreadsRunning until its receiver has closed.
    void Start();
    // Waits at most timeoutMs for the work to end; true when it has ended.
    bool WaitFor(int timeoutMs) { return thread_.WaitFor(timeoutMs); }
    bool Finished() const { return thread_.Finished(); }

    // Blocks read so far (successful reads with at least one byte).
    uint64_t BlocksRead() const { return blocks_.load(); }

private:
    void Execute();

    StationState& state_;
    std::shared_ptr<platform::ReceiverDriver> driver_;
    FailureHandler onFailure_;
    std::atomic<uint64_t> blocks_{0};
    platform::WorkerThread thread_; // last: joined before the rest goes
};

} // namespace station
