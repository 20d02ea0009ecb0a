#pragma once
// The on-the-fly reader of the noise horizon map: while the horizon worker
// sweeps a row (HorizonMapping 1, HorizonForward the direction), it takes a
// short reading each time the turning antenna comes within the capture
// window of the next grid azimuth, and logs every capture event (first
// reading, direction change, every tenth regular capture, skipped index), a
// grid azimuth the rotator turned past unseen and why (the receiver's blocks
// late, the capture thread or the station held back, reports too seldom),
// each later grid azimuth of a row that a miss holds the reader back from,
// and a warning when no reading comes within an adaptive time-out.
//
// The reader is a plain state machine behind FlashReaderHost; tests drive it
// in virtual time, and TFlashRead (FlashRead.h) runs it on a worker thread
// with the real host.
//
// What the horizon window and its worker provide (FlashReadInputs and
// FlashReadView in FlashRead.h):
//  - the grid azimuths of one row, increasing, in whole degrees (the
//    positions MapAzMin, MapAzMin + step, ..., MapAzMax), fixed at MAP;
//  - the flags in the station state: HorizonMapping and HorizonForward,
//    written by the worker's row motion (lowering HorizonMapping before it
//    changes HorizonForward at a row end, and raising it for the first row
//    only while the rotator stands at the row's start, well after the
//    reader's 500 ms start delay: a grid azimuth passed before the reader
//    looks holds the index for the rest of the row), StopFlashRead raised
//    with StopHorizon; HorizonAccuracy; RotatorAzimuth, written by the window's
//    listener from every accepted azimuth answer;
//  - the reading sink: CurrentSample := CurrentSample + 1 at once (the
//    worker's checks count it), then on the UI thread
//    the reading stored as row CurrentSample of the map's table (the level in
//    dB; a reading past the grid is counted but not stored), and the result
//    edits: end time and elapsed time, noiseLevelProgress := the last block's mean
//    cut toward zero, noiseLevelDbEdit := FormatFloat("###.##", level), currentSampleEdit :=
//    CurrentSample. The worker's completion check compares CurrentSample with
//    NumberOfSamples;
//  - the diagnostic target display (UI thread, optional): readerRotatorAzimuthEdit, readerTargetAzimuthEdit,
//    readerMisalignmentEdit, readerIndexEdit and readerTableAzimuthEdit from FlashTarget;
//  - the logger (UI thread): each line appended to the mapping logger;
//  - the azimuth reports dated by their arrival, and the time of each
//    reading's samples on the same clock;
//  - the rotator link: AzimuthQuery when no report follows a reading's
//    samples, and StopCommand, sent as the reader's last act.
#include "platform/core/HeldBackClock.h"
#include "station/core/PositionHistory.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace station::flash {

constexpr int ReadingBlocks = 3;     // capture blocks per flash reading
constexpr int StartDelayMs = 500;    // before the first pass
constexpr int PassPauseMs = 2;       // between two passes
constexpr uint64_t FirstTimeoutMs = 15000; // until an interval is known
constexpr uint64_t MinTimeoutMs = 3000;
constexpr uint64_t MaxTimeoutMs = 60000;
constexpr int OkLineEvery = 10;      // captures in order per "OK" line
// How long a reading waits for a position reported after its samples, and
// after how long without one it asks the rotator program (real milliseconds:
// the rotator's pace). A few report periods: a program that reports only
// while turning says nothing more once the rotator stands, at a row's end.
constexpr int ReportWaitMs = 2000;
constexpr int AskAfterMs = 300;
// How far past the capture window's edge a sample still counts as inside:
// float rounding only, far below the reports' tenth of a degree.
constexpr float EdgeToleranceDeg = 0.001f;
// A reading whose blocks came this long after the one before (a healthy
// receiver delivers one every 14 to 110 ms, by its sample rate) blames the
// miss it leads to on the receiver, or on its capture thread held back.
constexpr int64_t ReceiverLateMs = 250;
// A reading whose samples the rotator took out of the window, on time by its
// blocks, after the whole station stood this long while the rotator crossed
// the window (from the first report inside it to the last sample): the
// station's miss, not the rotator's pace.
constexpr int64_t StationStoodMs = 100;

// Why the map lacks a reading: the cause its logger line names.
enum class MissCause {
    None = 0,
    Receiver,          // no block from the receiver for ReceiverLateMs or more
    CaptureHeldBack,   // as long without a block, the capture thread waiting for a processor
    ReceiverOrCapture, // as long without a block; the system does not say whether that thread waited
    StationHeldBack,   // the station held back (busy or suspended): the reader while the rotator
                       // crossed the window, or every thread while the blocks were late
    RotatorLeftWindow, // the samples, in time from the receiver, lay outside the window
    ReportsTooSeldom,  // no report inside the window
    NoReport,          // neither a report after the samples nor an answer
};

// How long a reading waited for the receiver's blocks: the longest time
// without a block, from the last block before the reading began to its last
// one, by the blocks' own dates (whenever the reader looked), and of that
// time how long the capture thread waited for a processor (none: the system
// does not say) and how long the whole station did not run, as the
// station's account of who held the blocks back tells it. For a reading
// that got no block: the silence as the reader counted it, and the time it
// left out, the station or its capture thread held back.
struct BlockDelay {
    int64_t noBlockMs = 0;
    std::optional<int64_t> captureWaitMs;
    int64_t stationHeldBackMs = 0;
    int64_t heldBackMs = 0;
};

// The cause that a reading's late blocks explain; None when they came in
// time. Of the time without a block, the whole station held back and the
// capture thread's wait for a processor are not the receiver's: it is the
// receiver's miss only when the rest still reaches ReceiverLateMs, and
// otherwise the miss of whichever of the two held it back longer.
MissCause blockCause(const BlockDelay& delay);

// One flash reading: the mean of the block means and the last block's mean,
// both dB, and when its samples were taken: from the first to the last, on
// the clock that dates the position reports.
struct FlashReading {
    float levelDb = 0;
    float lastBlockDb = 0;
    int64_t fromUs = 0, toUs = 0;
};

// The next grid azimuth and how far the rotator stands from it.
struct FlashTarget {
    int32_t index = 0;            // 1..A; 0 names no grid azimuth
    float rotatorAzimuthDeg = 0;  // RotatorAzimuth
    float targetAzimuthDeg = 0;   // the grid azimuth of `index` (0 outside the grid)
    float distanceDeg = 0;        // |rotator - target|
};

enum class Direction { Up, Down };

class FlashReaderHost {
public:
    virtual ~FlashReaderHost() = default;
    // Monotonic milliseconds; the reader's only clock.
    virtual uint64_t nowMs() = 0;
    virtual void sleepMs(int ms) = 0;

    virtual float rotatorAzimuthDeg() = 0; // as last reported
    virtual bool mapping() = 0;            // HorizonMapping
    virtual bool forward() = 0;            // HorizonForward
    virtual float accuracyDeg() = 0;       // HorizonAccuracy
    virtual bool stopRequested() = 0;      // StopFlashRead

    // The mean of `blocks` capture blocks, the first of them completed after
    // the call began, so the reading is of where the rotator stands now and
    // never the previous reading's samples again. Empty when no block came
    // within a bound or the stop request came first.
    virtual std::optional<FlashReading> takeReading(int blocks) = 0;
    // How the receiver's blocks kept the last takeReading waiting (the
    // silence under way when it began included).
    virtual BlockDelay blockDelay() { return {}; }
    // How long the whole station did not run between two moments of the
    // reports' clock, ms (the station's account of who held it back).
    virtual int64_t stationHeldBackMs(int64_t /*fromUs*/, int64_t /*toUs*/) { return 0; }
    // The azimuth reports, dated on the clock of the samples: the newest at
    // or before `us`, and the oldest at or after it; empty when there is
    // none (yet).
    virtual std::optional<station::PositionReport> azimuthReportAtOrBefore(int64_t us) = 0;
    virtual std::optional<station::PositionReport> azimuthReportAtOrAfter(int64_t us) = 0;
    // Every report kept, the newest first.
    virtual std::vector<station::PositionReport> azimuthReportsNewestFirst() = 0;
    // Now, on the clock that dates the reports and the samples.
    virtual int64_t reportClockUs() = 0;
    // AzimuthQuery through the window's rotator link; its answer comes back
    // as a report.
    virtual void askAzimuth() = 0;
    // A capture has begun (true) or has been stored or dropped, its reason
    // logged (false): the worker waits for it before it judges a row.
    virtual void readingUnderWay(bool /*on*/) {}
    // The sink: advances CurrentSample and stores the reading as its row.
    virtual void storeReading(const FlashReading& reading) = 0;
    // The receiver delivered nothing for a reading: the map ends.
    virtual void noSamples() = 0;
    // The cause of the miss the map now lacks a reading for, where the reader
    // stands (None: made good): the worker's sampling check names it.
    virtual void missCause(MissCause /*cause*/) {}
    // FlashTargetIndex, FlashTargetAzimuth, FlashDistance and their display.
    virtual void publishTarget(const FlashTarget& /*target*/) {}
    // One line for the mapping logger, without its time.
    virtual void log(const QString& text) = 0;
    // The rotator's StopCommand.
    virtual void sendStop() = 0;
};

class FlashReader {
public:
    // `gridAzimuthsDeg`: the row's azimuths in increasing order, index 1 first.
    FlashReader(FlashReaderHost& host, std::vector<double> gridAzimuthsDeg, int reportWaitMs = ReportWaitMs);

    // The whole run: start, then passes 2 ms apart until the stop request;
    // the StopCommand goes out last.
    void run();

    // The parts of run(), for tests: the start delay and a fresh memory;
    // one pass (false once the stop request was seen and StopCommand sent).
    void start();
    bool pass();

    // The reader's memory, as the log lines show it.
    int32_t targetIndex() const { return index_; }
    uint64_t averageIntervalMs() const { return averageIntervalMs_; }
    int eventCount() const { return eventCount_; }
    int skippedCount() const { return skippedCount_; }
    // The timeout in force: 5 x the smoothed interval, 15,000 ms before
    // there is one, always within 3,000 .. 60,000 ms.
    uint64_t timeoutMs() const;

private:
    void updateTarget();
    // Whether a reading may be taken in `direction` now.
    bool allowed(Direction direction);
    // allowed() and capture() with the reading marked under way around them.
    bool tryCapture(int32_t index, Direction direction);
    bool capture(int32_t index, Direction direction);
    // Judges the readings whose report after their samples has come, in
    // the order they were taken; false when one was dropped.
    bool settle();
    enum class Verdict { Waiting, Stored, Dropped };
    struct Pending;
    Verdict judge(Pending& p, MissCause& cause);
    // Since when the reports before the reading began have put the rotator
    // inside its grid azimuth's window: a station that stood meanwhile ate
    // the time the reading had there.
    int64_t insideSinceUs(const Pending& p);
    void logEvent(int32_t index, Direction direction);
    // Logs, once, a grid azimuth the rotator has turned past without a
    // reading, and why: the receiver's blocks late, the station held back,
    // or reports too seldom.
    void checkPassedUnseen();
    // The reader stands at a miss: each later grid azimuth of that row the
    // rotator has passed (all of them once the row has ended) gets its line.
    void nameSkipped(bool rowEnded);
    void checkTimeout();
    void write(const QString& text) { host_.log(text); }
    // The reader now stands at a miss of `cause`; a reading stored there
    // makes it good.
    void stand(int32_t index, Direction direction, MissCause cause);
    void madeGood(int32_t index, Direction direction);
    // The grid azimuth's pass or miss is told in the log already.
    bool named(int32_t index, Direction direction) const;
    // How far `azimuthDeg` lies past grid azimuth `index` in `direction`.
    float beyondDeg(int32_t index, Direction direction, float azimuthDeg) const;
    // How far past its grid azimuth the rotator has passed it.
    float passedWindowDeg();
    // The rotator lies beyond the window of grid azimuth `index` in
    // `direction`.
    bool passed(int32_t index, Direction direction);
    void moveTo(int32_t index);

    FlashReaderHost& host_;
    std::vector<double> grid_;
    int reportWaitMs_;
    FlashTarget target_;
    int32_t index_ = 0;

    std::optional<int32_t> lastUpIndex_, lastDownIndex_;
    bool firstPending_ = true;
    int32_t lastIndex_ = -1;
    Direction lastDirection_ = Direction::Up;
    uint64_t lastTickMs_ = 0;
    uint64_t averageIntervalMs_ = 0;
    int eventCount_ = 0, skippedCount_ = 0, okRun_ = 0;
    // The time-out counts only while readings are allowed: a pause (reset,
    // elevation step) restarts it.
    bool pausedSinceCheck_ = true;

    // Readings whose samples are taken and that wait for a report after
    // them: the reader goes on to the next grid azimuth meanwhile, as the
    // report may come a report period later, when the rotator is already
    // in the next window.
    struct Pending {
        int32_t index;
        Direction direction;
        FlashReading reading;
        std::optional<int32_t> lastIndexBefore; // lastUpIndex_ or lastDownIndex_ before it
        int64_t askedUs;                         // the last AzimuthQuery for it, or its samples' end
        int64_t beganUs;                         // when it began (the reports' clock)
        BlockDelay delay;                        // how its blocks kept it waiting
        // Its wait for a report after its samples (ms of the reports'
        // clock), the time the reader was held back left out: reports that
        // came meanwhile are read before it is given up.
        platform::HeldBackClock reportWait;
    };
    std::vector<Pending> pending_;
    uint64_t timeoutSinceMs_ = 0;
    // The grid azimuth (index, direction) whose miss the log already explains.
    std::optional<std::pair<int32_t, Direction>> missExplained_;
    // The last reading taken: how its blocks kept it waiting. A grid azimuth
    // whose window the rotator crossed meanwhile went unseen for that cause.
    BlockDelay lastDelay_;
    // When the reader came to the current index (the reports' clock): a
    // report inside its window from then on found the reader free to read.
    int64_t freeSinceUs_ = 0;
    // The miss where the reader stands, holding the rest of its row back.
    struct Standing {
        int32_t index;
        Direction direction;
        MissCause cause;
    };
    std::optional<Standing> standing_;
    // The furthest grid azimuth of a row, in its direction, whose pass or
    // miss the log tells.
    std::optional<std::pair<int32_t, Direction>> namedThrough_;
};

// The cause as the logger lines name it.
QString causeText(MissCause cause);

// "UP" or "DOWN".
QString directionText(Direction direction);

} // namespace station::flash
