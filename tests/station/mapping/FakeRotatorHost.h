#pragma once
// A rotator and a measurement in virtual time for the scan run: the rotator
// turns towards its last command at a set speed, answers a query with where
// it stands at that moment, and the noise is a peak over the sky.
#include "station/mapping/ScanRun.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

struct FakeRotatorHost : station::scan::ScanHost {
    // Degrees per second; 0 leaves the rotator where it stands.
    double speed = 1e9;
    double az = 180, el = 45;
    double targetAz = 180, targetEl = 45;
    double peakAz = 185, peakEl = 50;
    bool answers = true;
    QString azimuthAnswer; // an answer text that overrides the position
    long long nowMs = 0;
    std::optional<double> azRead = 180, elRead = 45;
    bool abort = false, isClosed = false;
    std::function<void(FakeRotatorHost&)> onWait; // test hook, once per wait
    std::vector<std::string> sent;
    std::vector<std::pair<long long, std::string>> timeline;
    std::vector<int> shownPoints;
    int clears = 0;

    void move(long long ms) {
        const double step = speed * ms / 1000.0;
        auto toward = [step](double& p, double t) { p = std::fabs(t - p) <= step ? t : p + (t > p ? step : -step); };
        toward(az, targetAz);
        toward(el, targetEl);
    }
    void send(const QByteArray& m) override {
        const std::string text = m.toStdString();
        sent.push_back(text);
        timeline.emplace_back(nowMs, text);
        static const QRegularExpression command("<PST><(AZIMUTH|ELEVATION)>([^<]*)</");
        const auto match = command.match(QString::fromLatin1(m));
        if (match.hasMatch()) (match.captured(1) == "AZIMUTH" ? targetAz : targetEl) = match.captured(2).toDouble();
        if (text == "<PST><STOP>1</STOP></PST>") targetAz = az, targetEl = el;
        if (!answers) return;
        if (text == "<PST>AZ?</PST>") azRead = az;
        if (text == "<PST>EL?</PST>") elRead = el;
    }
    void waitMs(int ms) override {
        nowMs += ms;
        move(ms);
        if (onWait) onWait(*this);
    }
    std::optional<double> azimuthReadBack() override { return azRead; }
    std::optional<double> elevationReadBack() override { return elRead; }
    float noiseReading() override {
        const double d2 = (az - peakAz) * (az - peakAz) + (el - peakEl) * (el - peakEl);
        return static_cast<float>(30.0 + 10.0 * std::exp(-d2 / 50.0));
    }
    // Where the rotator stood each time the run said a point was reached; the
    // measurement gives fresh readings for that many points only (-1: all),
    // and an abort may come while a point waits for one.
    std::vector<std::pair<double, double>> reachedAt;
    int freshReadingsFor = -1;
    bool abortWhileWaitingForReading = false;
    void pointReached() override { reachedAt.emplace_back(az, el); }
    bool waitForFreshReading() override {
        if (freshReadingsFor < 0 || static_cast<int>(reachedAt.size()) <= freshReadingsFor) return true;
        if (abortWhileWaitingForReading) abort = true;
        return false;
    }
    bool abortRequested() override { return abort; }
    bool closed() override { return isClosed; }
    void showPoint(int index, double) override { shownPoints.push_back(index); }
    void clearPoints() override { ++clears; }

    // Values of the commands of one kind, in order.
    std::vector<double> commands(const std::string& tag) const {
        std::vector<double> out;
        const std::string open = "<PST><" + tag + ">";
        for (const std::string& s : sent)
            if (s.rfind(open, 0) == 0) out.push_back(std::stod(s.substr(open.size())));
        return out;
    }
};
