// A whole scan over real UDP on the loopback: the worker and the rotator link
// against a stand-in PstRotator that turns at a set speed and answers with two
// decimals, and a receiver whose noise follows the position the peer reports.
// The worker's waits are compressed 50 times; everything else is as it runs.
#include "platform/core/FileIO.h"
#include "platform/core/Services.h"
#include "platform/core/UdpLink.h"
#include "platform/core/UiMailbox.h"
#include "station/mapping/RotorRotate.h"
#include "station/mapping/ScanFile.h"
#include "station/sky/RotatorLink.h"
#include "support/SimulatedPstRotator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

using namespace station::scan;

namespace {

uint16_t boundPort(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

int loopbackSocket(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    timeval tv{0, 2000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// PstRotator as the station sees it: commands on one port, answers to the
// other, "AZ:" / "EL:" with the value and a CR.
class Peer {
public:
    // Real time; the scan's clock runs 50 times faster. The default is a
    // rotator that reaches each target before it answers the next query, so
    // what the scan reads never depends on how fast this thread runs.
    double speedDegPerS = std::numeric_limits<double>::infinity();
    std::atomic<float> noise{0};
    std::atomic<uint8_t>* abortAtAzimuthCommand = nullptr;
    int abortAfter = 0;

    Peer() {
        fd_ = loopbackSocket(0);
        answerFd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The station's answer port, a free one.
        const int probe = loopbackSocket(0);
        answerPort_ = boundPort(probe);
        ::close(probe);
        platform::remapUdpPort(station::rotator::CommandPort, boundPort(fd_));
        platform::remapUdpPort(station::rotator::AnswerPort, answerPort_);
        updateNoise();
    }
    ~Peer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
        ::close(answerFd_);
        platform::clearUdpPortRemaps();
    }
    void start() {
        thread_ = std::thread([this] { loop(); });
    }
    // What it received, up to everything sent before this call: a marker
    // sent now comes after it, and the log is taken once the marker is in.
    std::vector<std::string> log() {
        const std::string marker = "<SYNC>" + std::to_string(++syncs_);
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(boundPort(fd_));
        ::sendto(fd, marker.data(), marker.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(fd);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<std::string> out;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (std::find(log_.begin(), log_.end(), marker) != log_.end() || std::chrono::steady_clock::now() > end) {
                    for (const std::string& m : log_)
                        if (m.rfind("<SYNC>", 0) != 0) out.push_back(m);
                    return out;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    void loop() {
        auto last = std::chrono::steady_clock::now();
        char buf[512];
        while (!stop_) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            const auto now = std::chrono::steady_clock::now();
            const double step = std::isinf(speedDegPerS) ? speedDegPerS
                                                          : speedDegPerS * std::chrono::duration<double>(now - last).count();
            last = now;
            auto toward = [step](double& p, double t) { p = std::fabs(t - p) <= step ? t : p + (t > p ? step : -step); };
            toward(az_, targetAz_);
            toward(el_, targetEl_);
            updateNoise();
            if (n <= 0) continue;
            handle(std::string(buf, static_cast<size_t>(n)));
        }
    }
    void handle(const std::string& m) {
        {
            std::lock_guard lock(mutex_);
            log_.push_back(m);
        }
        static const QRegularExpression command("<PST><(AZIMUTH|ELEVATION)>([^<]*)</");
        const auto match = command.match(QString::fromStdString(m));
        if (match.hasMatch()) {
            const bool azimuth = match.captured(1) == "AZIMUTH";
            (azimuth ? targetAz_ : targetEl_) = match.captured(2).toDouble();
            if (azimuth && abortAtAzimuthCommand && ++azimuthCommands_ == abortAfter) *abortAtAzimuthCommand = 1;
        }
        if (m == "<PST><STOP>1</STOP></PST>") targetAz_ = az_, targetEl_ = el_;
        if (m == "<PST>AZ?</PST>") answer("AZ:" + QString::number(az_, 'f', 2).toStdString() + "\r");
        if (m == "<PST>EL?</PST>") answer("EL:" + QString::number(el_, 'f', 2).toStdString() + "\r");
    }
    void answer(const std::string& text) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(answerPort_);
        ::sendto(answerFd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The synthetic receiver: a slope over the sky and a 10 dB source at 185/50.
    void updateNoise() {
        const bool onSource = std::fabs(az_ - 185) < 0.01 && std::fabs(el_ - 50) < 0.01;
        noise = static_cast<float>(20 + 0.5 * (az_ - 170) + 0.25 * (el_ - 35) + (onSource ? 10 : 0));
    }

    int fd_ = -1, answerFd_ = -1;
    uint16_t answerPort_ = 0;
    double az_ = 180, el_ = 45, targetAz_ = 180, targetEl_ = 45;
    int azimuthCommands_ = 0;
    int syncs_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> log_;
};

platform::Services withRotatorProgram(bool running) {
    platform::Services s = platform::services();
    s.processLister = [running] {
        return running ? std::vector<std::string>{"wineserver", "PstRotator.exe"} : std::vector<std::string>{};
    };
    return s;
}

struct Station {
    platform::ScopedServices services{withRotatorProgram(true)};
    bool rotatorMissing = false;
    platform::UiMailbox mailbox;
    station::RotatorLink link{[this](std::function<void()> call) { mailbox.post(std::move(call)); }};
    ScanReadBacks readBacks;
    std::atomic<uint8_t> abortScan{0};
    std::optional<ScanResult> result;
    std::vector<std::string> statuses;

    Station() {
        readBacks.set(false, "180");
        readBacks.set(true, "45");
        link.OnAnswerNow = [this](const station::rotator::Answer& a) {
            readBacks.set(a.kind == station::rotator::Answer::Kind::Elevation, a.value);
        };
        link.Switch(true);
    }

    ScanResult run(const ScanSettings& s, const std::atomic<float>& noise) {
        ScanView view;
        view.status = [this](const QString& t) { statuses.push_back(t.toStdString()); };
        view.target = [](std::optional<double>, std::optional<double>) {};
        view.pollCount = [](int) {};
        view.pointNumber = [](int) {};
        view.point = [](int, double) {};
        view.clearPoints = [] {};
        view.rotatorMissing = [this] { rotatorMissing = true; };
        view.finished = [this](const ScanResult& r) { result = r; };
        ScanInputs in{link, readBacks, noise, abortScan};
        in.wait = [](int ms) { std::this_thread::sleep_for(std::chrono::microseconds(ms * 20)); };
        TRotorRotate worker(s, in, view, [this](std::function<void()> call) { mailbox.post(std::move(call)); });
        worker.Start();
        QDeadlineTimer deadline(120000);
        while (!result && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return result.value_or(ScanResult{});
    }
};

bool isCommand(const std::string& m) { return m.rfind("<PST><AZIMUTH>", 0) == 0 || m.rfind("<PST><ELEVATION>", 0) == 0; }

} // namespace

TEST(ScanEndToEnd, WholeScanOverUdpWritesTheExpectedFile) {
    Peer peer;
    peer.start();
    Station station;
    ScanSettings s;
    s.noiseDump = false;
    s.dampingMs = 500;
    const ScanResult r = station.run(s, peer.noise);
    ASSERT_TRUE(r.complete()) << r.failure.toStdString();

    // Every point: its elevation command and query, then its azimuth command
    // and query; the 25 azimuth commands in the spiral.
    std::vector<std::string> commands;
    for (const std::string& m : peer.log())
        if (isCommand(m)) commands.push_back(m);
    std::vector<std::string> firstOfPoint;
    for (size_t i = 0; i < commands.size(); ++i)
        if (i == 0 || commands[i] != commands[i - 1]) firstOfPoint.push_back(commands[i]);
    ASSERT_EQ(firstOfPoint.size(), 50u);
    for (int k = 0; k < PointCount; ++k) {
        const QString el = QString::number(45 + 5 * Spiral[k].elevation);
        const QString az = QString::number(180 + 5 * Spiral[k].azimuth);
        EXPECT_EQ(firstOfPoint[2 * k], ("<PST><ELEVATION>" + el + "</ELEVATION></PST>").toStdString()) << k + 1;
        EXPECT_EQ(firstOfPoint[2 * k + 1], ("<PST><AZIMUTH>" + az + "</AZIMUTH></PST>").toStdString()) << k + 1;
    }
    EXPECT_EQ(peer.log().back(), "<PST><STOP>1</STOP></PST>"); // end action 2
    EXPECT_EQ(station.statuses.front(), "Moving Elevation");

    ScanFileInputs in;
    in.label = "E2E";
    in.startStamp = "121326_1900";
    in.endStamp = "121326_1901";
    in.loText = "0";
    in.stepDeg = 5;
    in.centerFrequencyHz = 1420000000;
    in.gainSliderPosition = 60;
    in.sampleRateHz = 2048000;
    QTemporaryDir dir;
    const std::string name = saveScanFile(dir.path().toStdString(), r, in);
    const auto written = platform::readFileBytes(dir.filePath(QString::fromStdString(name)).toStdString());
    const auto golden = platform::readFileBytes(SCAN_DATA_DIR "/scan_e2e_golden.nsm");
    ASSERT_TRUE(written && golden);
    EXPECT_EQ(*written, *golden);
}

TEST(ScanEndToEnd, AbortStopsTheRotatorAndMovesItNoMore) {
    Peer peer;
    Station station;
    peer.abortAtAzimuthCommand = &station.abortScan;
    peer.abortAfter = 4;
    peer.start();
    ScanSettings s;
    s.noiseDump = false;
    const ScanResult r = station.run(s, peer.noise);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.pointsDone, 4); // points 1 to 3 measured
    EXPECT_TRUE(r.failure.isEmpty());
    const auto log = peer.log();
    size_t firstStop = 0;
    while (firstStop < log.size() && log[firstStop] != "<PST><STOP>1</STOP></PST>") ++firstStop;
    ASSERT_LT(firstStop, log.size());
    for (size_t i = firstStop; i < log.size(); ++i) EXPECT_FALSE(isCommand(log[i])) << log[i];
}

TEST(ScanEndToEnd, RotatorProgramGoneStopsTheScan) {
    Peer peer;
    peer.start();
    Station station;
    platform::ScopedServices gone(withRotatorProgram(false));
    const ScanResult r = station.run(ScanSettings{}, peer.noise);
    EXPECT_TRUE(station.rotatorMissing);
    EXPECT_EQ(r.pointsDone, 1);
    for (const std::string& m : peer.log()) EXPECT_FALSE(isCommand(m)) << m;
}

// The same scan against the simulated PstRotator program: a process of its own
// named "PstRotator.exe" (found by the real presence check), answering in
// PstRotator's form with one decimal. The receiver's noise follows the
// position the program reports.
namespace {

// The program on free ports, the link's ports moved onto them.
struct SimulatedProgram {
    static uint16_t freePort() {
        const int fd = loopbackSocket(0);
        const uint16_t port = boundPort(fd);
        ::close(fd);
        return port;
    }
    explicit SimulatedProgram(const QString& behaviour)
        : commandPort(freePort()), answerPort(freePort()), sim(commandPort, answerPort, options(behaviour)) {
        platform::remapUdpPort(station::rotator::CommandPort, commandPort);
        platform::remapUdpPort(station::rotator::AnswerPort, answerPort);
    }
    ~SimulatedProgram() { platform::clearUdpPortRemaps(); }
    static testsupport::SimulatedPstRotator::Options options(const QString& behaviour) {
        testsupport::SimulatedPstRotator::Options o;
        o.behaviour = behaviour;
        return o;
    }
    std::vector<std::string> received() {
        std::vector<std::string> out;
        for (const QByteArray& d : sim.Received()) out.push_back(d.toStdString());
        return out;
    }
    uint16_t commandPort, answerPort;
    testsupport::SimulatedPstRotator sim;
};

} // namespace

TEST(ScanWithSimulatedPstRotator, WholeScanWritesTheExpectedFile) {
    SimulatedProgram sim(QStringLiteral("normal"));
    ASSERT_TRUE(sim.sim.Running());
    Station station;
    platform::ScopedServices realProcessList([] {
        platform::Services s = platform::services();
        s.processLister = nullptr;
        return s;
    }());
    // The synthetic receiver: its noise follows the position the station
    // holds. It starts at the start position's value, since the scan's first
    // point is taken at once on the read-backs the station already holds,
    // possibly before the simulator's first answer has come in.
    const auto noiseAt = [](double az, double el) {
        return static_cast<float>(20 + 0.5 * (az - 170) + 0.25 * (el - 35) + (az == 185 && el == 50 ? 10 : 0));
    };
    std::atomic<float> noise{noiseAt(180, 45)};
    // The handler changes only while the link is off.
    station.link.Switch(false);
    station.link.OnAnswerNow = [&station, &noise, noiseAt](const station::rotator::Answer& a) {
        const bool elevation = a.kind == station::rotator::Answer::Kind::Elevation;
        const double value = a.value.toDouble();
        const double az = elevation ? station.readBacks.value(false).value_or(0) : value;
        const double el = elevation ? value : station.readBacks.value(true).value_or(0);
        // The noise changes before the read-back the scan waits on, so a
        // position seen reached never pairs with the old position's noise.
        noise = noiseAt(az, el);
        station.readBacks.set(elevation, a.value);
    };
    station.link.Switch(true);
    ScanSettings s;
    s.noiseDump = false;
    const ScanResult r = station.run(s, noise);
    ASSERT_TRUE(r.complete()) << r.failure.toStdString();
    EXPECT_FALSE(station.rotatorMissing);

    const auto rx = sim.received();
    ASSERT_FALSE(rx.empty());
    EXPECT_EQ(rx.front(), "<PST><ELEVATION>45</ELEVATION></PST>");
    EXPECT_EQ(rx.back(), "<PST><STOP>1</STOP></PST>");

    ScanFileInputs in;
    in.label = "E2E";
    in.startStamp = "121326_1900";
    in.endStamp = "121326_1901";
    in.loText = "0";
    in.stepDeg = 5;
    in.centerFrequencyHz = 1420000000;
    in.gainSliderPosition = 60;
    in.sampleRateHz = 2048000;
    QTemporaryDir dir;
    const std::string name = saveScanFile(dir.path().toStdString(), r, in);
    EXPECT_EQ(platform::readFileBytes(dir.filePath(QString::fromStdString(name)).toStdString()),
              platform::readFileBytes(SCAN_DATA_DIR "/scan_e2e_golden.nsm"));
}

TEST(ScanWithSimulatedPstRotator, StalledRotatorEndsTheScanWithAMessage) {
    SimulatedProgram sim(QStringLiteral("stall"));
    ASSERT_TRUE(sim.sim.Running());
    Station station;
    ScanSettings s;
    s.noiseDump = false;
    std::atomic<float> noise{25};
    const ScanResult r = station.run(s, noise);
    EXPECT_FALSE(r.complete());
    EXPECT_TRUE(r.failure.contains("did not reach")) << r.failure.toStdString();
    EXPECT_EQ(sim.received().back(), "<PST><STOP>1</STOP></PST>");
}
