#pragma once
// The horizon worker's run as a plain state machine behind HorizonHost
// (rotator link, read-backs, readings, waits, log and display): the start,
// the initial reset of both axes, the mapping set-up and the step-by-step
// map over the grid in serpentine order with its final sequence. Tests drive
// a whole map against a fake rotator in virtual time; the worker thread only
// supplies the real host.
#include "station/mapping/FlashReader.h"
#include "station/mapping/HorizonMap.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace station::horizon {

// One step-by-step reading: the mean of the block means in dB, and the last
// block's mean (the progress bar's value).
struct NoiseLevel {
    float levelDb = 0;
    float lastBlockDb = 0;
};

class HorizonHost {
public:
    virtual ~HorizonHost() = default;
    virtual void send(const QByteArray& message) = 0;
    // Waits `ms` unless a stop is raised first: false then (at once). 0 ms
    // returns true without looking at the stop.
    virtual bool waitUnlessStopped(int ms) = 0;
    virtual bool stopRequested() = 0;
    // Milliseconds on the run's clock.
    virtual long long nowMs() = 0;
    // The rotator's last answers as numbers; none before the first usable one.
    virtual std::optional<double> azimuthReadBack() = 0;
    virtual std::optional<double> elevationReadBack() = 0;
    // The rotator stands at the point to be read: the samples of its reading
    // are the receiver's from now on.
    virtual void pointReached() {}
    // One reading of the capture buffer, of samples taken since the point
    // was reached; none when the receiver delivers none (the map then stops,
    // the point left empty).
    virtual std::optional<NoiseLevel> readNoiseLevel() = 0;
    // How long the receiver delivered no block during the last reading, and
    // the time left out of it, the worker held back, ms.
    virtual long long noBlockMs() { return 0; }
    virtual long long heldBackMs() { return 0; }

    // Display and log; each is one update of the window.
    virtual void showLogLine(const QString& /*line*/) {}
    // A line for the logger (the host adds the time); equal successive lines
    // reach it once.
    virtual void appendLogLine(const QString& /*line*/) {}
    // A section head, as it stands.
    virtual void appendLogHead(const QString& /*line*/) {}
    virtual void showPhase(const QString& /*text*/) {}
    virtual void showAzimuthTarget(double /*deg*/) {}
    virtual void showElevationTarget(double /*deg*/) {}
    virtual void setDirection(bool /*forward*/) {}
    // Reading k (1..N) taken at `point`: into the table and the displays.
    virtual void storeReading(int /*k*/, const GridPoint& /*point*/, const NoiseLevel& /*level*/) {}
    // The final sequence's re-enabling of the settings and "Save readings".
    virtual void finalEnable() {}

    // On the fly: the reader takes readings while this is on (HorizonMapping).
    virtual void setMapping(bool /*on*/) {}
    // Readings the reader has stored so far (CurrentSample).
    virtual int readingsTaken() { return 0; }
    // A reading has begun at the reader and is not yet stored or dropped.
    virtual bool readingUnderWay() { return false; }
    // Readings the reader has begun so far (each try counts).
    virtual int readingsBegun() { return 0; }
    // The cause of the miss the map lacks a reading for, as the reader
    // named it (None: none named).
    virtual flash::MissCause missCause() { return flash::MissCause::None; }
    // All readings are in: the capture and the reader stop, the phase reads
    // "Finished mapping PRESS STOP", "Save readings" comes back.
    virtual void completeOnTheFly() {}
    // The sampling check after a row: "Sampling OK" or "Sampling Error" and
    // the reading count.
    virtual void showSampling(bool /*ok*/, int /*count*/) {}
};

enum class HorizonEnd {
    Complete,     // the final reading was taken
    Stopped,      // a stop request
    ResetTimeout, // the reset saw no movement for 15 s
    MoveTimeout,  // a mapping move saw no movement for 15 s
    NoSamples,    // no capture data arrived
    SamplingError, // on the fly: readings of a swept row are missing
};

struct HorizonOutcome {
    HorizonEnd end = HorizonEnd::Stopped;
    int readingsTaken = 0;
    QString message; // for the user when the map ended by a failure; empty otherwise
};

constexpr long long NoMovementTimeoutMs = 15000;

constexpr long long WatchdogMs = 5000;
// How long the reader may still take readings once a row's end is reached.
constexpr int ArrivalLookMs = 50;
// How long the last row's end waits for the reader's last readings.
constexpr long long LastRowSettleMs = 2000;
// How long the rotator stands at a row's start for the row's first reading,
// and a row's end keeps capture allowed for the row's last readings, when
// the reader begins none.
constexpr long long RowReadingsWaitMs = 1000;
// How long a row's start or end waits at most, in all, once the reader has
// begun a reading there: for that reading, and for its tries again while the
// rotator stands after one was dropped; the time the worker was held back
// left out (the reader's own waits for blocks and a position, which leave
// it out too, end each try within 5 s).
constexpr long long UnderWayWaitMs = 10000;

extern const QString SamplingErrorText;
// The sampling check's messages that name another cause of the miss: the
// receiver; the computer too busy (the station or its capture thread held
// back); either of the two; the rotator program silent.
extern const QString ReceiverMissText;
extern const QString BusyMissText;
extern const QString ReceiverOrBusyMissText;
extern const QString NoReportMissText;
// The sampling check's message for a miss of `cause`: the pointing
// accuracy's advice where the cause is the rotator's pace or none is known.
const QString& samplingErrorMessage(flash::MissCause cause);

// Runs one map: start, reset, set-up, then the step-by-step mapping or, on
// the fly, the row motion (whole rows swept while the reader takes the
// readings, never past the map's last row). Ends with the end steps (log,
// stop command).
HorizonOutcome runHorizon(const HorizonMap& map, HorizonHost& host);

// floor(10 x + 0.5) / 10, and whether two positions differ at that rounding.
double roundToTenth(double x);
bool changedAtTenth(double a, double b);

} // namespace station::horizon
