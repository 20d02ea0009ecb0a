#pragma once
// A rotator, a receiver and a clock in virtual time for the horizon run: the
// rotator turns towards its last commands at a set speed and its position is
// read back as it stands (PstRotator reporting on its own), the noise is a
// function of where it points.
#include "station/mapping/HorizonRun.h"

#include <QRegularExpression>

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

    void send(const QByteArray& m) override {
        sent.push_back(m.toStdString());
        static const QRegularExpression command("<PST><(AZIMUTH|ELEVATION)>([^<]*)</");
        const auto match = command.match(QString::fromLatin1(m));
        if (match.hasMatch()) (match.captured(1) == "AZIMUTH" ? targetAz : targetEl) = match.captured(2).toDouble();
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
        if (onWait) onWait(*this);
        return !stop;
    }
    bool stopRequested() override { return stop; }
    long long nowMs() override { return now; }
    std::optional<double> azimuthReadBack() override { return answers ? std::optional<double>(az) : std::nullopt; }
    std::optional<double> elevationReadBack() override { return answers ? std::optional<double>(el) : std::nullopt; }
    std::optional<station::horizon::NoiseLevel> readNoiseLevel() override {
        if (!samples) return std::nullopt;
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
