#pragma once
// A rotator, a receiver and a clock in virtual time for the horizon run: the
// rotator turns towards its last commands at a set speed and its position is
// read back as it stands (PstRotator reporting on its own), the noise is a
// function of where it points.
#include "station/mapping/HorizonRun.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

struct FakeHorizonHost : station::horizon::HorizonHost {
    double speed = 1e9; // degrees per second; 0 leaves the rotator where it stands
    double az = 180, el = 45, targetAz = 180, targetEl = 45;
    bool answers = true;
    bool samples = true;
    bool stop = false;
    long long now = 0;
    std::function<void(FakeHorizonHost&)> onWait; // test hook, once per wait
    std::vector<std::string> sent;
    std::vector<QString> shown, appended, heads, phases;
    struct Reading {
        int k;
        station::horizon::GridPoint point;
        double az, el; // where the rotator stood
        float db;
    };
    std::vector<Reading> readings;
    bool finalEnabled = false;
    int sentAtFinalRead = -1;

    static float noiseAt(double a, double e) { return static_cast<float>(20 + 0.01 * a + 0.1 * e); }

    // On the fly: a reader in virtual time. It watches the azimuth as
    // reported (every reportEveryMs, 0: always) and takes a reading when the
    // reported azimuth comes within readerToleranceDeg of the next grid
    // azimuth of the row; a target jumped over is skipped, as the reader does.
    std::vector<double> gridAzimuths;
    double readerToleranceDeg = 1.0; // the reader's window: the accuracy's whole degrees
    long long reportEveryMs = 0;
    long long reportsFrozenFromMs = -1, reportsFrozenUntilMs = -1;
    bool mapping = false, forwardFlag = true;
    int flashTaken = 0, skipped = 0;
    bool completed = false;
    std::vector<std::pair<bool, int>> samplingShown;
    double reportedAz = 180;
    long long lastReportMs = 0;
    int readerIndex = -1;
    double maxElevationCommanded = -1e9;

    void report() {
        const bool frozen = now >= reportsFrozenFromMs && now < reportsFrozenUntilMs;
        if (!frozen && (reportEveryMs == 0 || now - lastReportMs >= reportEveryMs)) {
            reportedAz = az;
            lastReportMs = now;
        }
    }
    // A test holds the reader (a reading under way on a busy machine).
    bool readerHeld = false, underWay = false;
    void reader() {
        if (!mapping || gridAzimuths.empty()) {
            readerIndex = -1;
            return;
        }
        if (readerHeld) return;
        const int a = static_cast<int>(gridAzimuths.size());
        if (readerIndex == a || readerIndex == -2) return; // the row is read; wait for the next
        if (readerIndex < 0) readerIndex = forwardFlag ? 0 : a - 1;
        while (readerIndex >= 0 && readerIndex < a) {
            const double t = gridAzimuths[static_cast<size_t>(readerIndex)];
            if (std::fabs(reportedAz - t) <= readerToleranceDeg) {
                ++flashTaken;
                readings.push_back({flashTaken, {t, el}, az, el, noiseAt(az, el)});
            } else if (forwardFlag ? reportedAz > t : reportedAz < t) {
                ++skipped;
            } else {
                break;
            }
            readerIndex += forwardFlag ? 1 : -1;
        }
        if (readerIndex == -1) readerIndex = -2;
    }
    void setMapping(bool on) override { mapping = on; }
    void setDirection(bool forward) override { forwardFlag = forward; }
    int readingsTaken() override { return flashTaken; }
    bool readingUnderWay() override { return underWay; }
    // Readings begun: each time a test's reading comes under way.
    int begun = 0;
    bool wasUnderWay = false;
    int readingsBegun() override { return begun; }
    // The cause of the miss the reader named.
    station::flash::MissCause cause = station::flash::MissCause::None;
    station::flash::MissCause missCause() override { return cause; }
    void completeOnTheFly() override { completed = true; }
    void showSampling(bool ok, int count) override { samplingShown.emplace_back(ok, count); }

    void send(const QByteArray& m) override {
        sent.push_back(m.toStdString());
        static const QRegularExpression command("<PST><(AZIMUTH|ELEVATION)>([^<]*)</");
        const auto match = command.match(QString::fromLatin1(m));
        if (match.hasMatch()) (match.captured(1) == "AZIMUTH" ? targetAz : targetEl) = match.captured(2).toDouble();
        if (match.hasMatch() && match.captured(1) == "ELEVATION")
            maxElevationCommanded = std::max(maxElevationCommanded, targetEl);
        if (m == "<PST><STOP>1</STOP></PST>") targetAz = az, targetEl = el;
    }
    bool waitUnlessStopped(int ms) override {
        if (ms == 0) return true;
        if (stop) return false;
        now += ms;
        const double step = speed * ms / 1000.0;
        auto toward = [step](double& p, double t) { p = std::fabs(t - p) <= step ? t : p + (t > p ? step : -step); };
        toward(az, targetAz);
        toward(el, targetEl);
        report();
        reader();
        if (onWait) onWait(*this);
        if (underWay && !wasUnderWay) ++begun;
        wasUnderWay = underWay;
        return !stop;
    }
    bool stopRequested() override { return stop; }
    long long nowMs() override { return now; }
    std::optional<double> azimuthReadBack() override {
        if (!answers) return std::nullopt;
        return gridAzimuths.empty() ? az : reportedAz;
    }
    std::optional<double> elevationReadBack() override { return answers ? std::optional<double>(el) : std::nullopt; }
    // Where the rotator stood each time the run said a point was reached;
    // a stop raised while a reading waits for samples that never come.
    std::vector<std::pair<double, double>> reachedAt;
    bool stopWhileWaitingForSamples = false;
    void pointReached() override { reachedAt.emplace_back(az, el); }
    // Without samples the reading gives up after 3 s without a block.
    long long noBlockMs() override { return samples ? 0 : 3000; }
    std::optional<station::horizon::NoiseLevel> readNoiseLevel() override {
        if (!samples) {
            if (stopWhileWaitingForSamples) stop = true;
            return std::nullopt;
        }
        const float db = noiseAt(az, el);
        return station::horizon::NoiseLevel{db, db};
    }
    void showLogLine(const QString& l) override { shown.push_back(l); }
    void appendLogLine(const QString& l) override { appended.push_back(l); }
    void appendLogHead(const QString& l) override { heads.push_back(l); }
    void showPhase(const QString& t) override { phases.push_back(t); }
    void storeReading(int k, const station::horizon::GridPoint& p, const station::horizon::NoiseLevel& l) override {
        readings.push_back({k, p, az, el, l.levelDb});
    }
    void finalEnable() override { finalEnabled = true; }

    bool logged(const QString& start) const {
        for (const QString& l : appended)
            if (l.startsWith(start)) return true;
        return false;
    }
};
