#pragma once
// The simulated PstRotator (tools/pstrotator-sim) run as a process of its
// own for a test: named "PstRotator.exe" in the process list, receiving on
// `commandPort`, answering to `answerPort` of 127.0.0.1. Every datagram it
// received can be read back exactly.
#include "ChildProcess.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

class SimulatedPstRotator {
public:
    struct Options {
        double azDeg = 180;
        double elDeg = 45;
        double speedDegPerS = 0; // 0 moves at once
        QString report = QStringLiteral("query"); // query, datagram, periodic, moving or moving-both
        int periodMs = 1000;
        QString behaviour = QStringLiteral("normal"); // silent, stall, malformed, oversized
        QString traceFile; // where it writes its true position over time (none when empty)
        int lateMs = 0; // each periodic report goes out up to this late, at random
    };

    SimulatedPstRotator(uint16_t commandPort, uint16_t answerPort, const Options& options);
    ~SimulatedPstRotator();
    SimulatedPstRotator(const SimulatedPstRotator&) = delete;
    SimulatedPstRotator& operator=(const SimulatedPstRotator&) = delete;

    bool Running() const { return ready_; }
    qint64 Pid() const { return process_ ? process_->Pid() : 0; }

    // Datagrams received since the last call, in order: all sent before the
    // call, and what follows until its output has been quiet for `quietMs`.
    std::vector<QByteArray> Received(int quietMs = 150);
    // A line for its standard input: "behaviour silent", "position 10 20", ...
    void Control(const QString& line);
    // Its position now (azimuth, elevation).
    std::pair<double, double> Position();

private:
    // Takes in what its output has brought, waiting at most waitMs for some;
    // the number of bytes taken.
    qsizetype readOutput(int waitMs);

    std::unique_ptr<ChildProcess> process_;
    QByteArray pending_;
    std::vector<QByteArray> received_;
    std::vector<QString> positions_;
    bool ready_ = false;
};

// "\x0D" escapes of the simulator's log back to bytes.
QByteArray unescapeSimulatorLine(const QByteArray& line);

} // namespace testsupport
