#pragma once
// The 3D scan: 25 points on a 5 x 5 grid around the start position, visited in
// the scan spiral (the centre, then a square spiral that starts one step to the
// left and turns clockwise with elevation upwards). The run is a plain state
// machine behind ScanHost (rotator link, read-backs, readings, waits, display),
// so a test drives a whole scan against a fake rotator in virtual time and the
// worker thread only supplies the real host.
#include "platform/core/ChoiceList.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string>

namespace station::scan {

constexpr int PointCount = 25;

struct SpiralPoint {
    int azimuth;   // step multiplier, -2..+2
    int elevation; // step multiplier, -2..+2
};
// Points 1 to 25 in the order they are measured.
extern const std::array<SpiralPoint, PointCount> Spiral;

// The azimuth step at elevation e that spans the same arc on the sky as
// `stepDeg` does at the horizon: 4 asin(sin(s c / 4) / cos(e c)) C with the
// station's pi of 3.14. None where the sine ratio leaves [-1, 1] (near 90 deg).
std::optional<double> correctedAzimuthStepDeg(double stepDeg, double elevationDeg);

// What the user chose, end actions by their list index.
enum class EndAction { Track = 0, ReturnToStart = 1, Stop = 2 };

struct ScanSettings {
    double startAzimuthDeg = 180;
    double startElevationDeg = 45;
    double stepDeg = 5;
    double accuracyDeg = 0.1;
    int dampingMs = 500;
    bool azimuthCorrection = false;
    EndAction endAction = EndAction::Stop;
    bool noiseDump = true; // wait for the reading to settle at each poll
    int azimuthMinDeg = 0;
    int azimuthMaxDeg = 360;
};

// The lists of the window, values as the settings keep them.
const platform::ChoiceList<int>& dampingChoices();     // ms
const platform::ChoiceList<float>& stepChoices();      // degrees
const platform::ChoiceList<float>& accuracyChoices();  // degrees
const platform::ChoiceList<int>& endActionChoices();   // EndAction index

// The message that refuses a start, or none. The azimuth half-width is checked
// at every row of the grid, since the corrected step widens with elevation.
std::optional<QString> checkScanStart(const ScanSettings& settings);

// What the run sees of the world. Waits are the host's: the worker's busy
// wait, a test's virtual clock.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    virtual void send(const QByteArray& message) = 0;
    // A command that moves the rotator. None goes out once the scan was
    // stopped or aborted or its window closed, so the stop sent then is the
    // last word; false when it was not sent. A host whose stop can come from
    // another thread makes the check and the send one step.
    virtual bool sendMove(const QByteArray& message) {
        if (abortRequested() || closed()) return false;
        send(message);
        return true;
    }
    virtual void waitMs(int ms) = 0;
    // The rotator's last answers as numbers; none when no usable answer.
    virtual std::optional<double> azimuthReadBack() = 0;
    virtual std::optional<double> elevationReadBack() = 0;
    // The measurement's newest reading, dB.
    virtual float noiseReading() = 0;
    // The rotator stands at the point: its reading is of samples the
    // receiver takes from now on.
    virtual void pointReached() {}
    // Waits until the newest reading is of samples taken since the point was
    // reached. False when none came within the host's bound (the receiver
    // delivers nothing), or a stop or close came first.
    virtual bool waitForFreshReading() { return true; }
    // STOP or abort (the run sends a stop itself); the window closed (it has).
    virtual bool abortRequested() = 0;
    virtual bool closed() = 0;
    // False when the rotator program is gone; the host has then stopped the
    // scan and closed the window.
    virtual bool checkRotatorProgram() { return true; }

    // Display; each is one update of the window.
    virtual void showStatus(const QString& /*text*/) {}
    virtual void showTarget(std::optional<double> /*azimuthDeg*/, std::optional<double> /*elevationDeg*/) {}
    virtual void showPollCount(int /*count*/) {}
    virtual void showPointNumber(int /*number*/) {}
    virtual void showPoint(int /*index*/, double /*readingDb*/) {} // index 0..24 in spiral order
    virtual void clearPoints() {}
};

struct ScanResult {
    std::array<double, PointCount> readingsDb{};   // spiral order; 0 where not measured
    std::array<bool, PointCount> measured{};
    std::array<double, PointCount> azimuthDeg{};   // commanded; 0 where not measured
    std::array<double, PointCount> elevationDeg{};
    int pointsDone = 1; // 26 after a complete scan
    bool complete() const { return pointsDone > PointCount; }
    double centreAzimuthDeg = 0, centreElevationDeg = 0;
    double maxNoiseAzimuthDeg = 0, maxNoiseElevationDeg = 0;
    double maxNoiseDb = 0, minNoiseDb = 0;
    // Why the scan ended early when the user did not end it; empty otherwise.
    QString failure;
};

// Bounds of the waits that would otherwise last for ever.
constexpr int MaxPositionPolls = 30;    // then the rotator counts as stuck
constexpr int MaxSettlePasses = 10;     // noise settle passes before the point is taken as it is
constexpr float NoiseSettleThresholdDb = 1.0f;
constexpr int AverageCount = 100;

// Why a scan ended when no reading of a point's own samples came.
extern const QString NoSamplesText;

// Runs one scan from the start position to its end action and results.
ScanResult runScan(const ScanSettings& settings, ScanHost& host);

// The value text of a command: the general form (15 significant digits) of
// the value widened from single precision where the station holds it so,
// cut to 10 characters.
QString commandValueText(double value);

} // namespace station::scan
