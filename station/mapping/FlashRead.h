#pragma once
// The on-the-fly reader's thread: runs FlashReader (FlashReader.h) on the
// shared worker thread against the station state, the capture buffer and the
// horizon window. The reading is computed and counted on the worker thread;
// storing it in the table, the target display and the logger lines are
// queued to the UI thread, so a busy UI thread never holds the reader. One
// reader per on-the-fly MAP; the window raises StopFlashRead, waits for its
// end with a bound, and detaches and parks a late one (platform::WorkerPark)
// so that clearing the flag for the next MAP cannot revive it.
//
// Wiring for the horizon window (see FlashReader.h for what each part does):
//   StopFlashRead := 0;
//   reader = std::make_unique<TFlashRead>(
//       FlashReadInputs{*mainWindow, gridAzimuths, [this] { Rotator->Stop(); },
//                       [this] { Rotator->AskAzimuth(); }},
//       FlashReadView{[this](const flash::FlashReading& r) { StoreFlashReading(r); },
//                     [this](const flash::FlashTarget& t) { ShowFlashTarget(t); },
//                     [](const QString& line) { mappingLoggerWindow->AddLine(line); }},
//       platform::guardedPost(mailbox));
//   reader->Start();
#include "platform/core/UiCaller.h"
#include "platform/core/WorkerThread.h"
#include "station/mapping/FlashReader.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace station {

struct StationState;

struct FlashReadInputs {
    // HorizonMapping, HorizonForward, HorizonAccuracy, RotatorAzimuth,
    // StopFlashRead, the capture buffer and its block history are read here;
    // FlashTargetIndex, FlashTargetAzimuth, FlashDistance,
    // FlashReadingUnderWay, FlashReadingsBegun and FlashMissCause
    // are written.
    StationState& state;
    // The row's azimuths, increasing, whole degrees.
    std::vector<double> gridAzimuthsDeg;
    // StopCommand through the window's rotator link (any thread).
    std::function<void()> sendStop;
    // AzimuthQuery through the same link (any thread); may be empty.
    std::function<void()> askAzimuth = {};
    // The clock and the sleeps; empty: the monotonic clock and real sleeps.
    std::function<uint64_t()> clockMs = {};
    std::function<void(int)> sleep = {};
    // How long the receiver may deliver no block before a reading gives up
    // (real milliseconds: the receiver's pace), and the clock that counts
    // it (microseconds, on the clock of the station's account of who held
    // the blocks back); empty: platform::SteadyMicroseconds.
    int freshBlockWaitMs = 3000;
    std::function<int64_t()> receiverClockUs = {};
    // How long a reading waits for the first position report after its
    // blocks, asking the rotator program now and then (real milliseconds:
    // the rotator program's pace).
    int reportWaitMs = flash::ReportWaitMs;
    // CurrentSample, advanced on the reader's thread with each stored
    // reading, so the worker's checks never wait for a busy UI thread; may
    // be empty (the view's store then is the only count).
    std::atomic<int>* readingsTaken = nullptr;
};

// The window's side, each run on the UI thread.
struct FlashReadView {
    // The reading stored as the next row (CurrentSample already counts it).
    // Queued in order; still delivered after the stop, so no counted
    // reading is lost when the map completes.
    std::function<void(const flash::FlashReading&)> store;
    // The hidden diagnostic edits; may be empty.
    std::function<void(const flash::FlashTarget&)> showTarget;
    // One full line ("hh:mm:ss  -> text") appended to the mapping logger.
    std::function<void(const QString&)> logLine;
    // No capture block came for a reading: the map ends with a message.
    std::function<void()> noSamples = {};
};

class TFlashRead {
public:
    TFlashRead(FlashReadInputs inputs, FlashReadView view, platform::UiCaller::Post post);
    ~TFlashRead(); // the owner raises StopFlashRead first
    TFlashRead(const TFlashRead&) = delete;
    TFlashRead& operator=(const TFlashRead&) = delete;

    void Start();
    // The window goes away or hands the reader to a park: the reader ends at
    // its next pass whatever StopFlashRead says later, and no call (the
    // StopCommand included) reaches the window any more.
    void Detach();
    bool Finished() const { return thread_.Finished(); }
    bool WaitFor(int timeoutMs) { return thread_.WaitFor(timeoutMs); }

    // The last line written to the flash log (any thread).
    QString LastLogLine() const;

private:
    void Execute();
    friend class FlashThreadHost;

    FlashReadInputs inputs_;
    FlashReadView view_;
    platform::UiCaller ui_;   // gives up once StopFlashRead is raised
    platform::UiCaller keep_; // readings and logger lines still arrive after the stop
    std::atomic<bool> detached_{false};
    mutable std::mutex lastLineMutex_;
    QString lastLine_;
    platform::WorkerThread thread_;
};

// How long a reading waits at most for the station's account to look past
// its last block before it judges how its blocks kept it waiting.
constexpr int AccountSettleMs = 200;

// How the capture blocks returned after `afterUs` and at or before
// `untilUs` kept a reading waiting, by their own dates and the station's
// account of who held them back: the block whose wait the receiver explains
// when one reaches flash::ReceiverLateMs, else the longest wait; none when
// no block of that time is kept.
std::optional<flash::BlockDelay> readingBlockDelay(const StationState& state, int64_t afterUs, int64_t untilUs);

// The local time of day as the flash log writes it: "hh:mm:ss".
QString flashLogTime();

} // namespace station
