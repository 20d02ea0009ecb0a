#pragma once
// The simulated PstRotator (tools/pstrotator-sim) run as a process of its
// own for a test: named "PstRotator.exe" in the process list, receiving on
// `commandPort`, answering to `answerPort` of 127.0.0.1. Every datagram it
// received can be read back exactly.
//
// Started by posix_spawn rather than QProcess: QProcess starts its child with
// a vfork-style clone that shares the test's memory, and ThreadSanitizer's
// child-side handling of that clone then switches off its tracking of the
// test's main thread, so every later hand-over to or from that thread looks
// like a data race. posix_spawn's child never enters the sanitizer.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class SimulatedPstRotator {
public:
    struct Options {
        double azDeg = 180;
        double elDeg = 45;
        double speedDegPerS = 0; // 0 moves at once
        QString report = QStringLiteral("query"); // query, datagram or periodic
        int periodMs = 1000;
        QString behaviour = QStringLiteral("normal"); // silent, stall, malformed, oversized
    };

    SimulatedPstRotator(uint16_t commandPort, uint16_t answerPort, const Options& options);
    ~SimulatedPstRotator();
    SimulatedPstRotator(const SimulatedPstRotator&) = delete;
    SimulatedPstRotator& operator=(const SimulatedPstRotator&) = delete;

    bool Running() const { return ready_; }
    qint64 Pid() const { return pid_; }

    // Datagrams received since the last call, in order; returns once none
    // has come for `quietMs`.
    std::vector<QByteArray> Received(int quietMs = 150);
    // A line for its standard input: "behaviour silent", "position 10 20", ...
    void Control(const QString& line);
    // Its position now (azimuth, elevation).
    std::pair<double, double> Position();

private:
    // Takes in what its output has brought, waiting at most waitMs for some.
    void readOutput(int waitMs);
    void write(const QByteArray& bytes);

    pid_t pid_ = 0;
    int stdin_ = -1;  // its standard input, our end
    int stdout_ = -1; // its standard output, our end, read by reader_
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable more_;
    QByteArray incoming_; // guarded by mutex_
    bool ended_ = false;  // guarded by mutex_: its output has ended
    bool outputEnded_ = false;
    QByteArray pending_;
    std::vector<QByteArray> received_;
    std::vector<QString> positions_;
    bool ready_ = false;
};

// "\x0D" escapes of the simulator's log back to bytes.
QByteArray unescapeSimulatorLine(const QByteArray& line);

} // namespace testsupport
