/*
 * Holds the scan logic behind ScanHost. A Run visits the 25 spiral points in order. For each one
 * it moves elevation, damps, moves azimuth, damps again, waits for a reading of fresh samples and
 * averages it. After the loop it always runs the end action and ranks the results, even when the
 * loop ended early. An abort makes stopTest send at most one stop command, while a close ends the
 * scan without one. A failure records its text in the result and sends a stop.
 */
#include "ScanRun.h"

#include "platform/core/NumberFormat.h"
#include "station/sky/RotatorProtocol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace station::scan {

const std::array<SpiralPoint, PointCount> Spiral{{
    {0, 0},  {-1, 0}, {-1, 1}, {0, 1},  {1, 1},   {1, 0},   {1, -1},  {0, -1}, {-1, -1},
    {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2}, {0, 2},   {1, 2},   {2, 2},  {2, 1},
    {2, 0},  {2, -1}, {2, -2}, {1, -2}, {0, -2},  {-1, -2}, {-2, -2},
}};

std::optional<double> correctedAzimuthStepDeg(double stepDeg, double elevationDeg) {
    // The station's own pi (3.14), kept so stepped azimuths match its maps.
    constexpr double c = 3.14 / 180;
    constexpr double C = 180 / 3.14;
    // Example with step 5 and elevation 60: the ratio is about 0.0218 / 0.5005 = 0.0436, and four
    // times its arcsine in degrees is about 9.99, so the row's step nearly doubles.
    const double ratio = std::sin(stepDeg * c / 4) / std::cos(elevationDeg * c);
    // Near 90 deg the cosine approaches zero and the ratio passes 1; a division by zero gives a
    // non-finite ratio, which is refused too.
    if (!std::isfinite(ratio) || ratio > 1 || ratio < -1) return std::nullopt;
    return 4 * std::asin(ratio) * C;
}

const platform::ChoiceList<int>& dampingChoices() {
    // Function-local statics, built on first use and shared by every later call.
    static const platform::ChoiceList<int> list{{"100 ms", 100},   {"300 ms", 300},   {"500 ms", 500},
                                                {"1000 ms", 1000}, {"2000 ms", 2000}, {"5000 ms", 5000}};
    return list;
}

const platform::ChoiceList<float>& stepChoices() {
    static const platform::ChoiceList<float> list{
        {"1.0 deg.", 1.0f}, {"1.5 deg.", 1.5f}, {"2.0 deg.", 2.0f}, {"2.5 deg.", 2.5f}, {"3.0 deg.", 3.0f},
        {"3.5 deg.", 3.5f}, {"4.0 deg.", 4.0f}, {"4.5 deg.", 4.5f}, {"5.0 deg.", 5.0f}, {"6.0 deg.", 6.0f},
        {"7.0 deg.", 7.0f}, {"8.0 deg.", 8.0f}, {"9.0 deg.", 9.0f}, {"10.0 deg.", 10.0f}};
    return list;
}

const platform::ChoiceList<float>& accuracyChoices() {
    static const platform::ChoiceList<float> list{
        {"0.1 deg.", 0.1f}, {"0.2 deg.", 0.2f}, {"0.5 deg.", 0.5f}, {"1.0 deg.", 1.0f}, {"2.0 deg.", 2.0f}};
    return list;
}

const platform::ChoiceList<int>& endActionChoices() {
    // The values are EndAction's numbers, so a list index maps straight to the enum.
    static const platform::ChoiceList<int> list{
        {"                         At the end of the scan activate TRACKING mode", 0},
        {" At the end of the scan activate MANUAL mode and go to start position", 1},
        {"                     At the end of the scan activate MANUAL mode and stop ", 2}};
    return list;
}

const QString NoSamplesText = QStringLiteral(
    "Sarvenholt Error:\nNo samples arrive from the receiver.\nThe scan was stopped; the points measured so far can be "
    "saved.");

namespace {

const QString MaxAzimuthText = QStringLiteral("Sarvenholt Error:\nMax Azimuth for search exceeds Max azimuth limit");
const QString MinAzimuthText = QStringLiteral("Sarvenholt Error:\nMin Azimuth for search is lower than Min aziumth limit");
const QString MinElevationText = QStringLiteral("Sarvenholt Error:\nMin Elevation for search must be >= 0 deg.");
const QString NoCorrectionText =
    QStringLiteral("Sarvenholt Error:\nThe azimuth step cannot be corrected this close to the zenith.");

QString stuckText(bool elevation) {
    return elevation ? QStringLiteral("Sarvenholt Error:\nThe rotator did not reach the elevation of the point "
                                      "in time.\nThe scan was stopped.")
                     : QStringLiteral("Sarvenholt Error:\nThe rotator did not reach the azimuth of the point "
                                      "in time.\nThe scan was stopped.");
}

// Azimuth step of the grid row at `elevationDeg`.
std::optional<double> azimuthStep(const ScanSettings& s, double elevationDeg) {
    // Without correction every row uses the plain step, whatever the elevation.
    if (!s.azimuthCorrection) return s.stepDeg;
    return correctedAzimuthStepDeg(s.stepDeg, elevationDeg);
}

} // namespace

std::optional<QString> checkScanStart(const ScanSettings& s) {
    // The widest row decides; without the correction every row is as wide.
    double halfWidth = 2 * s.stepDeg;
    if (s.azimuthCorrection) {
        halfWidth = 0;
        for (int row = -2; row <= 2; ++row) {
            // The rows are checked at the commanded grid elevations, start plus -2 to +2 steps; a
            // row too close to the zenith refuses the start.
            const auto step = correctedAzimuthStepDeg(s.stepDeg, s.startElevationDeg + row * s.stepDeg);
            if (!step) return NoCorrectionText;
            halfWidth = std::max(halfWidth, 2 * *step);
        }
    }
    if (s.azimuthMaxDeg < s.startAzimuthDeg + halfWidth) return MaxAzimuthText;
    if (s.azimuthMinDeg > s.startAzimuthDeg - halfWidth) return MinAzimuthText;
    if (s.startElevationDeg - 2 * s.stepDeg < 0) return MinElevationText;
    return std::nullopt;
}

QString commandValueText(double value) {
    // The text is cut to 10 characters and any comma becomes a dot, so the rotator receives a dot
    // decimal whatever the number format gives.
    QString text = QString::fromStdString(platform::FloatToStr(value)).left(10);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

namespace {

class Run {
public:
    Run(const ScanSettings& s, ScanHost& host) : s_(s), host_(host) {}

    ScanResult operator()() {
        int row = 0; // spiral index
        while (row < PointCount) {
            // The program and stop checks run before each point and again after it, so a vanished
            // program or a close ends the scan between points.
            if (!host_.checkRotatorProgram() || stopTest()) break;
            if (!point(row)) break;
            if (!host_.checkRotatorProgram() || host_.closed()) break;
            ++row;
        }
        endAction();
        results();
        return std::move(result_);
    }

private:
    // True when the scan is to end; an abort stops the rotator first.
    bool stopTest() {
        if (host_.abortRequested()) {
            // stopSent_ keeps repeated stopTest calls after an abort down to one stop command.
            if (!stopSent_) host_.send(rotator::StopCommand());
            stopSent_ = true;
            return true;
        }
        return host_.closed();
    }

    float readingMean(int count) {
        float sum = 0;
        // The readings are taken back to back with no wait between them.
        for (int i = 0; i < count; ++i) sum += host_.noiseReading();
        return sum / static_cast<float>(count);
    }

    // Two averages a pause apart until they agree within the threshold; a
    // reading that never settles is taken as it is after a bounded number of
    // passes, and a stop ends the wait.
    void waitNoiseSettled(int pauseMs, int samples) {
        for (int pass = 0; pass < MaxSettlePasses; ++pass) {
            const float first = spacedMean(samples);
            host_.waitMs(pauseMs);
            const float second = spacedMean(samples);
            // Compares magnitudes: -42.3 and -41.6 differ by 0.7, within 1.0 dB, so the reading
            // counts as settled.
            if (std::fabs(std::fabs(first) - std::fabs(second)) <= NoiseSettleThresholdDb) return;
            if (host_.abortRequested() || host_.closed()) return;
        }
    }

    float spacedMean(int samples) {
        float sum = 0;
        for (int i = 0; i < samples; ++i) {
            sum += host_.noiseReading();
            host_.waitMs(10);
        }
        return sum / static_cast<float>(samples);
    }

    void pause() {
        // Each settle pass waits about 300 ms (10 spaced samples at 10 ms, a 100 ms pause, then 10
        // more), so at most about 3 s across 10 passes.
        if (s_.noiseDump)
            waitNoiseSettled(100, 10);
        else
            host_.waitMs(100);
    }

    void query(bool elevation) {
        host_.send(elevation ? rotator::ElevationQuery() : rotator::AzimuthQuery());
        // Leaves 200 ms for the answer to reach the read-backs before they are read.
        host_.waitMs(200);
    }

    QByteArray command(bool elevation, const QString& text) {
        return elevation ? rotator::ElevationCommand(text) : rotator::AzimuthCommand(text);
    }

    std::optional<double> readBack(bool elevation) {
        return elevation ? host_.elevationReadBack() : host_.azimuthReadBack();
    }

    // A move command, unless the scan was stopped meanwhile; false then.
    bool sendMove(const QByteArray& message) {
        if (host_.sendMove(message)) return true;
        // A refused move may come from an abort, so stopTest sends the abort's single stop.
        stopTest();
        return false;
    }

    // Moves one axis to `text` and polls until the read-back is within the
    // accuracy. False when the scan is to end (a stop, or a rotator that
    // never arrives).
    bool move(bool elevation, const QString& text) {
        host_.showStatus(elevation ? QStringLiteral("Moving Elevation") : QStringLiteral("Moving Azimuth"));
        if (!sendMove(command(elevation, text))) return false;
        query(elevation);
        host_.waitMs(100);
        pollCount_ = 0;
        // The target is the parsed command text, already cut to 10 characters, so it matches what
        // the rotator was told.
        const double target = text.toDouble();
        const float accuracy = static_cast<float>(s_.accuracyDeg);
        for (;;) {
            query(elevation);
            host_.waitMs(500);
            // A read-back that is no number counts as no answer this poll.
            const std::optional<double> position = readBack(elevation);
            pause();
            if (stopTest()) return false;
            // A missing read-back becomes infinity, which never passes the accuracy test.
            const float difference = position ? static_cast<float>(std::fabs(*position - target))
                                               : std::numeric_limits<float>::infinity();
            host_.showPollCount(pollCount_);
            ++pollCount_;
            // From poll 11 on, the command is resent before the accuracy test, so it goes out even
            // on the poll that finds the rotator in place. From poll 16 on, each poll waits
            // another 2 s.
            if (pollCount_ > 10) {
                if (!sendMove(command(elevation, text))) return false;
                host_.waitMs(1000);
                if (pollCount_ > 15) host_.waitMs(2000);
            }
            if (difference <= accuracy) return true;
            // 30 polls, each at least 700 ms of waits, before the axis counts as stuck.
            if (pollCount_ >= MaxPositionPolls) {
                fail(stuckText(elevation));
                return false;
            }
        }
    }

    void fail(const QString& text) {
        result_.failure = text;
        host_.send(rotator::StopCommand());
    }

    bool point(int index) {
        const SpiralPoint p = Spiral[static_cast<size_t>(index)];
        // Example: start elevation 45, step 5, spiral point 2 at {-1, 1} gives elevation 50 and,
        // without correction, azimuth 175.
        const double elevation = s_.startElevationDeg + p.elevation * s_.stepDeg;
        const QString elevationText = commandValueText(elevation);
        host_.showTarget(std::nullopt, elevation);
        if (!move(true, elevationText)) return false;

        host_.showStatus(QStringLiteral("Damping"));
        host_.waitMs(s_.dampingMs);
        // A stop or close in the damping ends the scan before the azimuth moves.
        if (stopTest()) return false;
        host_.showPointNumber(result_.pointsDone);

        // The corrected step follows the elevation the rotator stands at.
        const std::optional<double> step = azimuthStep(s_, host_.elevationReadBack().value_or(elevation));
        if (!step) {
            fail(NoCorrectionText);
            return false;
        }
        const double azimuth = s_.startAzimuthDeg + p.azimuth * *step;
        // Checked per point because the step here follows the actual elevation rather than the
        // grid elevation checkScanStart used.
        if (azimuth > s_.azimuthMaxDeg) {
            fail(MaxAzimuthText);
            return false;
        }
        if (azimuth < s_.azimuthMinDeg) {
            fail(MinAzimuthText);
            return false;
        }
        host_.showTarget(azimuth, std::nullopt);
        if (!move(false, commandValueText(azimuth))) return false;
        // Stamped before the second damping, so samples taken while damping count as fresh.
        host_.pointReached();

        host_.showStatus(QStringLiteral("Damping"));
        host_.waitMs(s_.dampingMs);
        // Only samples of this point make its reading: without them the
        // point stays empty and the scan ends.
        if (!host_.waitForFreshReading()) {
            // A stop during the wait ends the scan without the no-samples failure text.
            if (stopTest()) return false;
            fail(NoSamplesText);
            return false;
        }

        const size_t i = static_cast<size_t>(index);
        result_.readingsDb[i] = readingMean(AverageCount);
        result_.measured[i] = true;
        result_.azimuthDeg[i] = azimuth;
        result_.elevationDeg[i] = elevation;
        host_.showStatus(QStringLiteral("Idle"));
        host_.showPoint(index, result_.readingsDb[i]);
        // An abort seen here still keeps this point's reading and counts it, but clears the
        // displayed points.
        const bool aborted = host_.abortRequested();
        if (aborted) host_.clearPoints();
        // pointsDone starts at 1, so after the last of 25 points it is 26 and complete() holds.
        ++result_.pointsDone;
        if (aborted) {
            stopTest();
            return false;
        }
        return true;
    }

    // Back to the start position after a complete scan: both commands, then a
    // wait per axis that asks again only after ten quiet passes.
    void returnToStart() {
        const QString azimuthText = QString::fromStdString(platform::FloatToStr(s_.startAzimuthDeg));
        const QString elevationText = QString::fromStdString(platform::FloatToStr(s_.startElevationDeg));
        // Both axes are commanded at once. If either send is refused, the return is dropped and
        // stopTest handles a possible abort.
        if (!host_.sendMove(rotator::AzimuthCommand(azimuthText)) ||
            !host_.sendMove(rotator::ElevationCommand(elevationText))) {
            stopTest();
            return;
        }
        // Azimuth is awaited first, then elevation. pollCount_ carries on from the last move
        // instead of starting at zero.
        for (const bool elevation : {false, true}) {
            const double target = elevation ? s_.startElevationDeg : s_.startAzimuthDeg;
            for (int pass = 0;; ++pass) {
                // No query is sent here until the poll count passes 10, so earlier passes read
                // whatever answer last arrived.
                const std::optional<double> position = readBack(elevation);
                pause();
                if (host_.abortRequested()) {
                    host_.send(rotator::StopCommand());
                    break;
                }
                if (host_.closed()) return; // the window sent its stop
                const float difference = position ? static_cast<float>(std::fabs(*position - target))
                                                   : std::numeric_limits<float>::infinity();
                host_.showPollCount(pollCount_);
                ++pollCount_;
                if (pollCount_ > 10) {
                    query(false);
                    query(true);
                    host_.waitMs(100);
                    if (!host_.sendMove(rotator::ElevationCommand(elevationText)) ||
                        !host_.sendMove(rotator::AzimuthCommand(azimuthText))) {
                        stopTest();
                        return;
                    }
                    query(false);
                    query(true);
                    host_.waitMs(100);
                }
                if (difference <= static_cast<float>(s_.accuracyDeg)) break;
                // Each axis gets up to 41 passes before the return counts as failed.
                if (pass >= MaxPositionPolls + 10) {
                    fail(QStringLiteral("Sarvenholt Error:\nThe rotator did not return to the start position "
                                        "in time."));
                    return;
                }
            }
        }
    }

    void endAction() {
        if (result_.complete()) {
            switch (s_.endAction) {
            // Tracking goes through sendMove, so it is refused after a close or halt.
            case EndAction::Track: host_.sendMove(rotator::TrackCommand(true)); break;
            case EndAction::ReturnToStart: returnToStart(); break;
            case EndAction::Stop: host_.send(rotator::StopCommand()); break;
            }
        } else {
            // An incomplete scan always ends with a stop, followed by a 200 ms wait.
            host_.send(rotator::StopCommand());
            host_.waitMs(200);
        }
    }

    // Loudest point first; the start row carries -100 dB and sorts last.
    void results() {
        struct Row {
            double noise, azimuth, elevation;
        };
        std::array<Row, PointCount> rows{};
        // Unmeasured points keep their 0 dB and take part in the ranking.
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = {result_.readingsDb[i], result_.azimuthDeg[i], result_.elevationDeg[i]};
        // The stable sort keeps spiral order among equal readings, so a tie goes to the earlier
        // point.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.noise > b.noise; });
        result_.centreAzimuthDeg = s_.startAzimuthDeg;
        result_.centreElevationDeg = s_.startElevationDeg;
        result_.maxNoiseAzimuthDeg = rows.front().azimuth;
        result_.maxNoiseElevationDeg = rows.front().elevation;
        result_.maxNoiseDb = rows.front().noise;
        result_.minNoiseDb = rows.back().noise;
    }

    const ScanSettings& s_;
    ScanHost& host_;
    ScanResult result_;
    // Shared by move and returnToStart. move resets it for each axis.
    int pollCount_ = 0;
    bool stopSent_ = false;
};

} // namespace

// A fresh Run per call, so the poll count and stop flag start over each scan.
ScanResult runScan(const ScanSettings& settings, ScanHost& host) { return Run(settings, host)(); }

} // namespace station::scan
