#include "HorizonRun.h"

#include "platform/core/HeldBackClock.h"
#include "platform/core/NumberFormat.h"
#include "station/sky/RotatorProtocol.h"

#include <cmath>

namespace station::horizon {

const QString SamplingErrorText = QStringLiteral(
    "ERROR : Sarvenholt skipped reading one or more noise\n               measurement points.\n\n"
    "               Please try to increase\n                <System pointing accuracy (deg.)> \n\n"
    "                If you still have this problem switch to Step-by-step\n               mode and email the "
    "author.");
const QString ReceiverMissText = QStringLiteral(
    "ERROR : No samples arrived from the receiver for a while,\n"
    "so one or more noise measurement points were skipped.\n\n"
    "Check the receiver and its USB connection, then map again.");
const QString BusyMissText = QStringLiteral(
    "ERROR : The computer was too busy to keep up with the map,\n"
    "so one or more noise measurement points were skipped.\n\n"
    "Give the computer less to do while it maps, then map again.");
const QString ReceiverOrBusyMissText = QStringLiteral(
    "ERROR : No samples arrived for a while, so one or more noise\n"
    "measurement points were skipped: either the receiver delivered none\n"
    "or the computer was too busy to read them.\n\n"
    "Check the receiver and its USB connection, give the computer less\n"
    "to do while it maps, then map again.");
const QString NoReportMissText = QStringLiteral(
    "ERROR : PstRotator sent no position after one or more readings,\n"
    "so those noise measurement points were skipped.\n\n"
    "Check that PstRotator runs and reports the rotator's position\n"
    "on its own, then map again.");

const QString& samplingErrorMessage(flash::MissCause cause) {
    switch (cause) {
    case flash::MissCause::Receiver: return ReceiverMissText;
    case flash::MissCause::CaptureHeldBack:
    case flash::MissCause::StationHeldBack: return BusyMissText;
    case flash::MissCause::ReceiverOrCapture: return ReceiverOrBusyMissText;
    case flash::MissCause::NoReport: return NoReportMissText;
    case flash::MissCause::None:
    case flash::MissCause::RotatorLeftWindow:
    case flash::MissCause::ReportsTooSeldom: break;
    }
    return SamplingErrorText;
}

double roundToTenth(double x) { return std::floor(10 * x + 0.5) / 10; }
bool changedAtTenth(double a, double b) { return roundToTenth(a) != roundToTenth(b); }

namespace {

QString general(double v) { return QString::fromStdString(platform::FloatToStr(v)); }
QString oneDecimal(double v) { return QString::fromStdString(platform::FormatFloat("0.0", v)); }

struct Ended {
    HorizonEnd end;
    QString message;
};

// Movement of one axis as read back: the last position that changed at a
// tenth of a degree and when it did.
struct MovementWatch {
    bool first = true;
    double lastPos = 0;
    long long lastMove = 0;
    // This pass's step and whether the position changed at a tenth.
    double step = 0;
    bool changed = false;

    void see(std::optional<double> p, long long now) {
        step = 0;
        changed = false;
        if (first) {
            first = false;
            lastMove = now;
            if (p) lastPos = *p;
            return;
        }
        if (!p) return;
        step = std::fabs(*p - lastPos);
        if (changedAtTenth(*p, lastPos)) {
            lastPos = *p;
            lastMove = now;
            changed = true;
        }
    }
};

enum class Axis { Azimuth, Elevation };

// How an alignment loop logs its passes.
enum class AlignStyle { Forward, Backward, ElevationStep, FinalAzimuth, FinalElevation };

class Run {
public:
    Run(const HorizonMap& map, HorizonHost& host) : map_(map), s_(map.settings()), host_(host) {}

    HorizonOutcome operator()() {
        HorizonOutcome outcome;
        try {
            start();
            reset();
            setUp();
            if (s_.onTheFly) rowMotion();
            else stepByStep();
        } catch (const Ended& e) {
            outcome.end = e.end;
            outcome.message = e.message;
        }
        if (s_.onTheFly) host_.setMapping(false);
        log(QStringLiteral("ThreadExit"));
        host_.send(rotator::StopCommand());
        outcome.readingsTaken = s_.onTheFly ? host_.readingsTaken() : taken_;
        return outcome;
    }

private:
    // --- log ---------------------------------------------------------------
    void log(const QString& line) {
        host_.showLogLine(line);
        if (line == lastLogged_) return;
        lastLogged_ = line;
        host_.appendLogLine(line);
    }

    void wait(int ms) {
        if (!host_.waitUnlessStopped(ms)) throw Ended{HorizonEnd::Stopped, {}};
    }

    std::optional<double> readBack(Axis axis) {
        return axis == Axis::Azimuth ? host_.azimuthReadBack() : host_.elevationReadBack();
    }
    double target(Axis axis) const { return axis == Axis::Azimuth ? targetAz_ : targetEl_; }
    bool within(std::optional<double> p, double t) const {
        return p && std::fabs(*p - t) < s_.accuracyDeg;
    }
    QByteArray command(Axis axis) const {
        const QString text = general(target(axis));
        return axis == Axis::Azimuth ? rotator::AzimuthCommand(text) : rotator::ElevationCommand(text);
    }
    static QString pos(std::optional<double> p) { return oneDecimal(p.value_or(0)); }

    // --- start and reset -----------------------------------------------------
    void start() {
        host_.send(rotator::ElevationQuery());
        wait(500);
        host_.send(rotator::AzimuthQuery());
        wait(500);
        host_.appendLogHead(s_.onTheFly ? QStringLiteral("SCANNING MODE : READ ON THE FLY")
                                        : QStringLiteral("SCANNING MODE : READ STEP BY STEP"));
        host_.appendLogHead(QString(48, QLatin1Char('-')));
    }

    // One reset attempt of an axis to its minimum; returns the position read
    // last.
    std::optional<double> resetAxis(Axis axis) {
        const bool az = axis == Axis::Azimuth;
        const QString name = az ? QStringLiteral("AZIMUTH") : QStringLiteral("ELEVATION");
        const long long resetStart = host_.nowMs();
        MovementWatch watch;
        std::optional<long long> lastLog;
        std::optional<double> p;
        (az ? targetAz_ : targetEl_) = az ? s_.azimuthMinDeg : s_.elevationMinDeg;
        const double t = target(axis);
        do {
            host_.showPhase(az ? QStringLiteral("Resetting azimuth") : QStringLiteral("Resetting elevation"));
            if (az) host_.showAzimuthTarget(t);
            else host_.showElevationTarget(t);
            log(QStringLiteral("INITIAL RESET ") + name);
            host_.send(command(axis));
            log(QStringLiteral("INITIAL RESET ") + name + QStringLiteral(" command sent"));
            wait(100);
            p = readBack(axis);
            const long long now = host_.nowMs();
            watch.see(p, now);
            if (watch.step > 0.02 || !lastLog || now - *lastLog > 2000) {
                lastLog = now;
                log((az ? QStringLiteral("AZ=") : QStringLiteral("EL=")) + pos(p) + QStringLiteral(" -> ") +
                    oneDecimal(t) + QStringLiteral(" Step=") + oneDecimal(watch.step) + QStringLiteral(" NoMov(ms)=") +
                    QString::number(now - watch.lastMove));
            }
            if (now - watch.lastMove > NoMovementTimeoutMs) {
                log(QStringLiteral("*** TIMEOUT RESET ") + name + QStringLiteral(" *** pos=") + pos(p) +
                    QStringLiteral(" -> ") + oneDecimal(t) + QStringLiteral(" NoMov(ms)=") +
                    QString::number(now - watch.lastMove));
                throw Ended{HorizonEnd::ResetTimeout,
                            QStringLiteral("Sarvenholt Error:\nThe rotator did not move during the initial reset of "
                                           "the %1 (no movement for 15 s).\nIs PstRotator running and answering?\n"
                                           "The map was stopped.")
                                .arg(az ? QStringLiteral("azimuth") : QStringLiteral("elevation"))};
            }
            wait(500);
        } while (!within(p, t) && !host_.stopRequested());
        const double seconds = (host_.nowMs() - resetStart) / 1000.0;
        log(QStringLiteral("INITIAL RESET ") + name + QStringLiteral(" completed in ") +
            QString::fromStdString(platform::FormatFloat(az ? "0.00" : "0.0", seconds)) + QStringLiteral(" s"));
        if (host_.stopRequested()) throw Ended{HorizonEnd::Stopped, {}};
        if (az) {
            host_.send(rotator::ElevationQuery());
            log(QStringLiteral("INITIAL RESET ELEVATION query sent"));
            wait(500);
        }
        return p;
    }

    void reset() {
        for (;;) {
            const auto az = resetAxis(Axis::Azimuth);
            const auto el = resetAxis(Axis::Elevation);
            if (host_.stopRequested()) throw Ended{HorizonEnd::Stopped, {}};
            if (within(el, s_.elevationMinDeg) && within(az, s_.azimuthMinDeg)) return;
        }
    }

    void setUp() {
        targetAz_ = s_.azimuthMinDeg;
        targetEl_ = s_.elevationMinDeg;
        forward_ = true;
        host_.setDirection(true);
        host_.showAzimuthTarget(targetAz_);
        wait(200);
        host_.showElevationTarget(targetEl_);
        wait(200);
        host_.send(command(Axis::Azimuth));
        wait(100);
        host_.send(command(Axis::Elevation));
        wait(100);
        wait(s_.dampingMs);
    }

    // --- step-by-step mapping --------------------------------------------------
    void stepByStep() {
        host_.appendLogHead(QString(11, QLatin1Char(' ')));
        host_.appendLogHead(QStringLiteral("MAPPING"));
        host_.appendLogHead(QString(11, QLatin1Char('-')));
        const int a = map_.azimuthCount();
        const int n = map_.sampleCount();
        int k = 1; // the next reading
        for (;;) {
            log(QStringLiteral("MAPPING LOOP START  AZ=") + general(targetAz_) + QStringLiteral("  EL=") +
                general(targetEl_) + QStringLiteral("  dir=") +
                (forward_ ? QStringLiteral("FORWARD") : QStringLiteral("BACKWARD")));
            host_.showPhase(QStringLiteral("Mapping"));
            if (k == n) {
                finalSequence(n);
                return;
            }
            const bool forwardRow = ((k - 1) / a) % 2 == 0;
            if (forwardRow && forward_) {
                forwardStep(k++);
            } else {
                forward_ = false;
                host_.setDirection(false);
                log(QStringLiteral("AZ FORWARD finished - switching to elevation / backward logic"));
                const bool rowStart = (k - 1) % a == 0;
                if (!forwardRow) {
                    if (rowStart) elevationStep();
                    backwardStep(k++);
                } else {
                    // The turn after a backward row: up one row at the minimum.
                    elevationStep();
                    forward_ = true;
                    host_.setDirection(true);
                }
            }
            if (host_.stopRequested()) {
                log(QStringLiteral("STOP REQUEST received"));
                host_.send(rotator::StopCommand());
                log(QStringLiteral("STOP command sent - thread exit"));
                throw Ended{HorizonEnd::Stopped, {}};
            }
        }
    }

    // Sends the axis's command and reads back until within the accuracy.
    void align(Axis axis, AlignStyle style) {
        MovementWatch watch;
        long long lastLog = 0;
        bool first = true;
        const double t = target(axis);
        const QString arrow = QStringLiteral(" -> ");
        for (;;) {
            host_.send(command(axis));
            wait(100);
            const std::optional<double> p = readBack(axis);
            const long long now = host_.nowMs();
            watch.see(p, now);
            const QString noMov = QString::number(now - watch.lastMove);
            const QString moving = QStringLiteral("pos=") + pos(p) + arrow + oneDecimal(t) + QStringLiteral("  step=") +
                                   oneDecimal(watch.step) + QStringLiteral("  NoMov(ms)=") + noMov;
            const QString starting = QStringLiteral("pos=") + pos(p) + arrow + oneDecimal(t) +
                                     QStringLiteral("  NoMov(ms)=") + noMov;
            switch (style) {
            case AlignStyle::Forward:
                if (first) log(QStringLiteral("AZ FORWARD start  ") + starting);
                else if (watch.step >= 0.5 || now - lastLog >= 3000) log(QStringLiteral("AZ FORWARD moving  ") + moving);
                else break;
                lastLog = now;
                break;
            case AlignStyle::Backward:
                if (first) log(QStringLiteral("AZ BACKWARD start  ") + starting);
                else if (watch.changed || now - lastLog >= 1000) log(QStringLiteral("AZ BACKWARD moving  ") + moving);
                else break;
                lastLog = now;
                break;
            case AlignStyle::FinalAzimuth:
                if (first) log(QStringLiteral("FINAL AZ ALIGNMENT start  ") + starting);
                else if (watch.changed || now - lastLog >= 1000) log(QStringLiteral("FINAL AZ ALIGNMENT  ") + moving);
                else break;
                lastLog = now;
                break;
            case AlignStyle::ElevationStep: log(QStringLiteral("EL moving  ") + moving); break;
            case AlignStyle::FinalElevation: log(QStringLiteral("FINAL EL ALIGNMENT  ") + moving); break;
            }
            first = false;
            if (within(p, t)) return;
            // A rotator that stopped short, or a peer gone silent, ends the
            // map instead of keeping the window busy for ever.
            if (now - watch.lastMove > NoMovementTimeoutMs) {
                const bool az = axis == Axis::Azimuth;
                log(QStringLiteral("*** TIMEOUT ") + (az ? QStringLiteral("AZ") : QStringLiteral("EL")) +
                    QStringLiteral(" MOVE *** pos=") + pos(p) + arrow + oneDecimal(t) + QStringLiteral(" NoMov(ms)=") +
                    noMov);
                throw Ended{HorizonEnd::MoveTimeout,
                            QStringLiteral("Sarvenholt Error:\nThe rotator did not reach %1 %2 deg. (no movement for "
                                           "15 s).\nThe map was stopped.")
                                .arg(az ? QStringLiteral("azimuth") : QStringLiteral("elevation"), general(t))};
            }
        }
    }

    void read(int k) {
        const std::optional<NoiseLevel> level = host_.readNoiseLevel();
        // A stop during the wait for samples leaves the point empty too.
        if (!level && host_.stopRequested()) throw Ended{HorizonEnd::Stopped, {}};
        if (!level) {
            log(QStringLiteral("*** NO SAMPLES FROM THE RECEIVER ***  no_block_ms=") +
                QString::number(host_.noBlockMs()) + QStringLiteral("  held_back_ms=") +
                QString::number(host_.heldBackMs()));
            throw Ended{HorizonEnd::NoSamples,
                        QStringLiteral("Sarvenholt Error:\nNo samples arrive from the receiver.\nThe map was "
                                       "stopped; the readings taken so far can be saved.")};
        }
        host_.storeReading(k, GridPoint{targetAz_, targetEl_}, *level);
        taken_ = k;
    }

    void damping(const QString& what) {
        log(what + QString::number(s_.dampingMs) + QStringLiteral(" ms"));
        wait(s_.dampingMs);
    }

    void forwardStep(int k) {
        const double a = targetAz_;
        log(QStringLiteral("AZ MEVEMENT start  AZ=") + general(a) + QStringLiteral(" -> ") + general(s_.azimuthMaxDeg));
        host_.showAzimuthTarget(a);
        wait(100);
        align(Axis::Azimuth, AlignStyle::Forward);
        host_.pointReached();
        damping(QStringLiteral("AZ FORWARD DAMPING "));
        log(QStringLiteral("AZ FORWARD aligned - Read_Noise"));
        read(k);
        targetAz_ = a + s_.stepDeg;
        log(QStringLiteral("AZ FORWARD step completed  new_AZ=") + general(targetAz_));
    }

    void backwardStep(int k) {
        targetAz_ -= s_.stepDeg;
        log(QStringLiteral("AZ BACKWARD STEP start  AZ=") + general(targetAz_) + QStringLiteral(" -> ") +
            general(s_.azimuthMinDeg));
        host_.showAzimuthTarget(targetAz_);
        wait(1000);
        align(Axis::Azimuth, AlignStyle::Backward);
        host_.pointReached();
        damping(QStringLiteral("AZ BACKWARD DAMPING "));
        log(QStringLiteral("AZ BACKWARD aligned - Read_Noise"));
        read(k);
    }

    void elevationStep() {
        targetEl_ += s_.stepDeg;
        log(QStringLiteral("EL STEP start  EL=") + general(targetEl_) + QStringLiteral(" -> ") +
            general(s_.elevationMaxDeg));
        host_.showElevationTarget(targetEl_);
        wait(100);
        align(Axis::Elevation, AlignStyle::ElevationStep);
        log(QStringLiteral("EL STEP completed"));
    }

    void finalSequence(int n) {
        const GridPoint last = map_.point(n);
        targetAz_ = last.azimuthDeg;
        targetEl_ = last.elevationDeg;
        log(QStringLiteral("FINAL POSITION REACHED - starting last reading"));
        host_.showAzimuthTarget(targetAz_);
        align(Axis::Azimuth, AlignStyle::FinalAzimuth);
        log(QStringLiteral("FINAL AZ ALIGNMENT completed"));
        host_.showElevationTarget(targetEl_);
        wait(500);
        damping(QStringLiteral("FINAL EL DAMPING "));
        align(Axis::Elevation, AlignStyle::FinalElevation);
        host_.pointReached();
        log(QStringLiteral("FINAL EL ALIGNMENT completed"));
        damping(QStringLiteral("FINAL NOISE DAMPING "));
        log(QStringLiteral("FINAL READ_NOISE"));
        read(n);
        log(QStringLiteral("FINAL READ completed - FinishedMapping"));
        host_.showPhase(QStringLiteral("Finished mapping"));
        host_.send(rotator::StopCommand());
        log(QStringLiteral("STOP command sent"));
        host_.finalEnable();
        log(QStringLiteral("THREAD EXIT after final mapping"));
        throw Ended{HorizonEnd::Complete, {}};
    }


    // --- on the fly: row motion -------------------------------------------------
    static QString twoDecimals(double v) { return QString::fromStdString(platform::FormatFloat("0.00", v)); }

    // Plain sleep of the motion; a stop is seen at the explicit checks.
    void sleep(int ms) {
        if (!host_.waitUnlessStopped(ms) && ms > 0) stopSeen_ = true;
    }
    // Waits in steps of 10 ms while `pending` holds; a stop ends the map.
    template <typename Pending>
    void waitWhile(Pending pending) {
        while (pending()) {
            stopCheck(QString());
            sleep(10);
        }
    }
    void stopCheck(const QString& line) {
        if (!host_.stopRequested() && !stopSeen_) return;
        if (!line.isEmpty()) log(line);
        throw Ended{HorizonEnd::Stopped, {}};
    }

    // All readings in: the capture and the reader stop, the rotator stops.
    void checkScanComplete() {
        const int taken = host_.readingsTaken();
        if (taken < map_.sampleCount()) return;
        host_.completeOnTheFly();
        host_.send(rotator::StopCommand());
        host_.send(rotator::StopCommand());
        log(QStringLiteral("Reading samples OK = ") + QString::fromStdString(platform::FormatFloat("####", taken)));
        throw Ended{HorizonEnd::Complete, {}};
    }

    // After `rows` whole rows every reading of them is in; a missing one ends
    // the map with the sampling error, which names the cause of the miss the
    // reader stands at (its log says where).
    void checkSamplingCount(int rows) {
        const int taken = host_.readingsTaken();
        const bool ok = taken >= rows * map_.azimuthCount();
        host_.showSampling(ok, taken);
        if (!ok) {
            log(QStringLiteral("*** SAMPLING ERROR *** readings=") + QString::number(taken) +
                QStringLiteral(" expected=") + QString::number(rows * map_.azimuthCount()));
            throw Ended{HorizonEnd::SamplingError, samplingErrorMessage(host_.missCause())};
        }
        log(QStringLiteral("Reading samples OK = ") + QString::fromStdString(platform::FormatFloat("####", taken)));
    }

    void watchdog() {
        if (host_.nowMs() - progressTick_ > WatchdogMs) {
            log(QStringLiteral("*** WATCHDOG: no progress for 5 sec ***"));
            progressTick_ = host_.nowMs();
        }
    }

    // Waits until the axis is within the accuracy of its target, checking
    // completion and stops; 15 s without movement ends the map.
    template <typename Line>
    void waitArrival(Axis axis, Line line, bool resend) {
        MovementWatch watch;
        watch.see(readBack(axis), host_.nowMs());
        long long lastResend = host_.nowMs();
        for (;;) {
            const std::optional<double> p = readBack(axis);
            if (within(p, target(axis))) return;
            stopCheck(QString());
            const long long now = host_.nowMs();
            watch.see(p, now);
            line(p, watch);
            checkScanComplete();
            if (resend && now - lastResend >= 1000) {
                host_.send(command(axis));
                log(QStringLiteral("EL step retry command sent"));
                lastResend = now;
            }
            if (now - watch.lastMove > NoMovementTimeoutMs) {
                const bool az = axis == Axis::Azimuth;
                log(QStringLiteral("*** TIMEOUT ") + (az ? QStringLiteral("AZ") : QStringLiteral("EL")) +
                    QStringLiteral(" MOVE *** pos=") + pos(p) + QStringLiteral(" -> ") + oneDecimal(target(axis)) +
                    QStringLiteral(" NoMov(ms)=") + QString::number(now - watch.lastMove));
                throw Ended{HorizonEnd::MoveTimeout,
                            QStringLiteral("Sarvenholt Error:\nThe rotator did not reach %1 %2 deg. (no movement for "
                                           "15 s).\nThe map was stopped.")
                                .arg(az ? QStringLiteral("azimuth") : QStringLiteral("elevation"),
                                     general(target(axis)))};
            }
            sleep(20);
            progressTick_ = host_.nowMs();
        }
    }

    // Waits until `count` readings are in: for RowReadingsWaitMs, and once
    // the reader has begun a reading (under way now, or begun and dropped
    // since, to be tried again while the rotator stands) up to
    // UnderWayWaitMs in all, the time the worker was held back left out (as
    // the reader's own waits leave it out); returns the clock of that bound,
    // for the wait that follows.
    platform::HeldBackClock waitForReadings(int count) {
        const long long start = host_.nowMs();
        const int begunBefore = host_.readingsBegun();
        platform::HeldBackClock waited(start);
        waitWhile([&] {
            const long long now = host_.nowMs();
            const bool begun = host_.readingUnderWay() || host_.readingsBegun() != begunBefore;
            return host_.readingsTaken() < count && waited.look(now) < UnderWayWaitMs &&
                   (now - start < RowReadingsWaitMs || begun);
        });
        return waited;
    }

    void sweepRow(bool forwardRow, int rowsSwept) {
        log(forwardRow ? QStringLiteral("AZ loop up") : QStringLiteral("AZ loop down"));
        progressTick_ = host_.nowMs();
        checkScanComplete();
        log(forwardRow ? QStringLiteral("AZ scan target = Az_stop") : QStringLiteral("AZ scan target = Az_start"));
        targetAz_ = forwardRow ? s_.azimuthMaxDeg : s_.azimuthMinDeg;
        host_.showAzimuthTarget(targetAz_);
        sleep(forwardRow ? 50 : 100);
        checkScanComplete();
        // The rotator stands at the row's first grid azimuth: it turns once
        // that reading is in (bounded, as at the row's end), so a reader that
        // a busy machine holds back still takes it there instead of seeing
        // the rotator leave its window and dropping it.
        waitForReadings((rowsSwept - 1) * map_.azimuthCount() + 1);
        host_.send(command(Axis::Azimuth));
        log(QStringLiteral("AZ scan command sent"));
        progressTick_ = host_.nowMs();
        long long lastLog = 0;
        bool first = true;
        waitArrival(Axis::Azimuth, [&](std::optional<double> p, const MovementWatch&) {
            const long long now = host_.nowMs();
            if (!first && now - lastLog < 2000) return;
            first = false;
            lastLog = now;
            log((forwardRow ? QStringLiteral("AZ MOVEMENT UP  ") : QStringLiteral("AZ MOVEMENT DOWN ")) + pos(p) +
                QStringLiteral(" -> ") + oneDecimal(targetAz_) + QStringLiteral("  delta=") +
                twoDecimals(std::fabs(p.value_or(0) - targetAz_)));
        }, false);
        // The reader gets a last look at the arrival position (its window is
        // at least the accuracy), then stops before the direction changes,
        // so that it never reads the new direction at the old elevation.
        log(forwardRow ? QStringLiteral("AZ reached Az_stop") : QStringLiteral("AZ reached Az_start"));
        progressTick_ = host_.nowMs();
        sleep(ArrivalLookMs);
        // The rotator stands at the row's last grid azimuth: capture stays
        // allowed until the row's readings are in (bounded), so a reader that
        // a busy machine held back still takes that reading here, on this
        // row; one really missed is the sampling check's. A reading under way
        // is waited for, and after capture is lowered one begun just before
        // is too: the row is judged only once each of its readings is stored
        // or dropped with its reason in the log.
        platform::HeldBackClock waited = waitForReadings(rowsSwept * map_.azimuthCount());
        host_.setMapping(false);
        waitWhile([&] { return host_.readingUnderWay() && waited.look(host_.nowMs()) < UnderWayWaitMs; });
        forward_ = !forwardRow;
        host_.setDirection(forward_);
        checkScanComplete();
    }

    void rowElevationStep(bool atMaximum) {
        const QString where = atMaximum ? QStringLiteral("AZ STOP") : QStringLiteral("AZ START");
        log(atMaximum ? QStringLiteral("EL step at AZ stop") : QStringLiteral("EL step at AZ start"));
        progressTick_ = host_.nowMs();
        host_.setMapping(false);
        log(QStringLiteral("EL scan step target"));
        targetEl_ += s_.stepDeg;
        host_.showElevationTarget(targetEl_);
        sleep(100);
        host_.send(command(Axis::Elevation));
        log(QStringLiteral("EL TARGET AT ") + where + QStringLiteral("  ") + pos(readBack(Axis::Elevation)) +
            QStringLiteral(" -> ") + oneDecimal(targetEl_));
        progressTick_ = host_.nowMs();
        waitArrival(Axis::Elevation, [&](std::optional<double> p, const MovementWatch&) {
            // The first line of a run only notes the position; later ones
            // follow each change of a tenth.
            if (!p) return;
            elevationMovementLine(QStringLiteral("EL MOVEMENT AT ") + where, *p);
        }, true);
        log(QStringLiteral("EL REACHED TARGET AT ") + where + QStringLiteral("  pos=") + pos(readBack(Axis::Elevation)) +
            QStringLiteral("  target=") + oneDecimal(targetEl_));
        if (!atMaximum) return;
        // At the row's far end the step is checked twice more: a retry that
        // sends the command again, then a settle; each wait passes at once
        // when the elevation already stands within the accuracy.
        stopCheck(QStringLiteral("Stop after EL settle 1"));
        waitArrival(Axis::Elevation, [&](std::optional<double> p, const MovementWatch&) {
            log(QStringLiteral("EL step retry at AZ stop"));
            progressTick_ = host_.nowMs();
            if (p) elevationMovementLine(QStringLiteral("EL MOVEMENT RETRY AZ STOP"), *p);
        }, true);
        log(QStringLiteral("EL RETRY REACHED TARGET AT AZ STOP  pos=") + pos(readBack(Axis::Elevation)) +
            QStringLiteral("  target=") + oneDecimal(targetEl_));
        waitArrival(Axis::Elevation, [&](std::optional<double> p, const MovementWatch&) {
            if (p) elevationMovementLine(QStringLiteral("EL FINAL SETTLE AZ STOP"), *p);
        }, false);
        log(QStringLiteral("EL FINAL TARGET AT AZ STOP  pos=") + pos(readBack(Axis::Elevation)) +
            QStringLiteral("  target=") + oneDecimal(targetEl_));
    }

    // An elevation movement line: the first position of a run is only noted,
    // later ones are logged at each change of a tenth of a degree.
    void elevationMovementLine(const QString& head, double p) {
        if (elFirst_) {
            elFirst_ = false;
            lastElPos_ = p;
            return;
        }
        if (!changedAtTenth(p, lastElPos_)) return;
        lastElPos_ = p;
        log(head + QStringLiteral("  ") + pos(p) + QStringLiteral(" -> ") + oneDecimal(targetEl_) +
            QStringLiteral("  delta=") + twoDecimals(std::fabs(p - targetEl_)));
    }

    void rowMotion() {
        lastLogged_.clear();
        progressTick_ = host_.nowMs();
        log(QStringLiteral("Thread start"));
        host_.appendLogHead(QString(11, QLatin1Char(' ')));
        host_.appendLogHead(QStringLiteral("MAPPING"));
        host_.appendLogHead(QString(11, QLatin1Char('-')));
        const int rows = map_.elevationCount();
        for (int r = 0; r < rows; ++r) {
            const bool forwardRow = r % 2 == 0;
            watchdog();
            host_.showPhase(QStringLiteral("Mapping"));
            progressTick_ = host_.nowMs();
            checkScanComplete();
            host_.setDirection(forwardRow);
            host_.setMapping(true);
            sweepRow(forwardRow, r + 1);
            stopCheck(forwardRow ? QStringLiteral("Stop after AZ up") : QStringLiteral("Stop after AZ down"));
            if (r + 1 == rows) break;
            rowElevationStep(forwardRow);
            sleep(10);
            checkSamplingCount(r + 1);
            log(QStringLiteral("EL damping"));
            progressTick_ = host_.nowMs();
            sleep(s_.dampingMs);
            stopCheck(QStringLiteral("Stop after EL damping"));
        }
        // The last row is swept: its last readings may still be under way.
        // The elevation never goes past the map's maximum; what is missing
        // then is the sampling error.
        const long long until = host_.nowMs() + LastRowSettleMs;
        while (host_.nowMs() < until) {
            checkScanComplete();
            stopCheck(QStringLiteral("Final stop"));
            sleep(20);
        }
        checkScanComplete();
        checkSamplingCount(rows);
        // Every row complete yet fewer than N: cannot happen; end as stopped.
        throw Ended{HorizonEnd::Stopped, {}};
    }

    long long progressTick_ = 0;
    bool stopSeen_ = false;
    bool elFirst_ = true;
    double lastElPos_ = 0;

    const HorizonMap& map_;
    const HorizonSettings& s_;
    HorizonHost& host_;
    QString lastLogged_;
    double targetAz_ = 0, targetEl_ = 0;
    bool forward_ = true;
    int taken_ = 0;
};

} // namespace

HorizonOutcome runHorizon(const HorizonMap& map, HorizonHost& host) { return Run(map, host)(); }

} // namespace station::horizon
