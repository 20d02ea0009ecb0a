#include "SimulatedPstRotator.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

extern char** environ;

namespace testsupport {

QByteArray unescapeSimulatorLine(const QByteArray& line) {
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
            out.append(static_cast<char>(line.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
        } else {
            out.append(line[i]);
        }
    }
    return out;
}

SimulatedPstRotator::SimulatedPstRotator(uint16_t commandPort, uint16_t answerPort, const Options& o) {
    // A write to a simulator that has gone fails with EPIPE instead of
    // ending the test program.
    std::signal(SIGPIPE, SIG_IGN);
    const QStringList arguments{QStringLiteral("--command-port"), QString::number(commandPort),
                                QStringLiteral("--answer-port"), QString::number(answerPort), QStringLiteral("--az"),
                                QString::number(o.azDeg), QStringLiteral("--el"), QString::number(o.elDeg),
                                QStringLiteral("--speed"), QString::number(o.speedDegPerS), QStringLiteral("--report"),
                                o.report, QStringLiteral("--period-ms"), QString::number(o.periodMs),
                                QStringLiteral("--behaviour"), o.behaviour, QStringLiteral("--exit-on-eof")};
    std::vector<std::string> texts{PSTROTATOR_SIM};
    for (const QString& a : arguments) texts.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    // Its standard error stays the test's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (failed != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    stdin_ = in[1];
    stdout_ = out[0];
    // Its output is taken in as it comes, as QProcess did, so a long scan
    // never fills the pipe and stalls the simulator.
    reader_ = std::thread([this] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(stdout_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            if (n <= 0) {
                ended_ = true;
                more_.notify_all();
                return;
            }
            incoming_.append(buf, n);
            more_.notify_all();
        }
    });
    QDeadlineTimer deadline(10000);
    while (!ready_ && !outputEnded_ && !deadline.hasExpired()) readOutput(100);
}

SimulatedPstRotator::~SimulatedPstRotator() {
    if (pid_ <= 0) return;
    write("quit\n");
    ::close(stdin_); // it also ends at the end of its input
    bool ended;
    {
        std::unique_lock lock(mutex_);
        ended = more_.wait_for(lock, std::chrono::seconds(3), [this] { return ended_; });
    }
    if (!ended) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    reader_.join();
    ::close(stdout_);
}

void SimulatedPstRotator::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(stdin_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += n;
    }
}

void SimulatedPstRotator::readOutput(int waitMs) {
    {
        std::unique_lock lock(mutex_);
        more_.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)),
                       [this] { return !incoming_.isEmpty() || ended_; });
        pending_ += incoming_;
        incoming_.clear();
        outputEnded_ = ended_;
    }
    qsizetype nl;
    while ((nl = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(nl);
        pending_.remove(0, nl + 1);
        if (line.startsWith("READY ")) ready_ = true;
        else if (line.startsWith("RX ")) received_.push_back(unescapeSimulatorLine(line.mid(3)));
        else if (line.startsWith("POS ")) positions_.push_back(QString::fromLatin1(line.mid(4)));
    }
}

std::vector<QByteArray> SimulatedPstRotator::Received(int quietMs) {
    size_t seen;
    do {
        seen = received_.size();
        readOutput(quietMs);
    } while (received_.size() != seen);
    std::vector<QByteArray> out;
    out.swap(received_);
    return out;
}

void SimulatedPstRotator::Control(const QString& line) {
    write((line + QLatin1Char('\n')).toLatin1());
    // Each control line is answered by a position line: the change has
    // taken effect once it is read.
    const size_t before = positions_.size();
    QDeadlineTimer deadline(5000);
    while (positions_.size() == before && !deadline.hasExpired()) readOutput(50);
}

std::pair<double, double> SimulatedPstRotator::Position() {
    Control(QStringLiteral("status"));
    if (positions_.empty()) return {-1, -1};
    const QStringList p = positions_.back().split(QLatin1Char(' '));
    return {p.value(0).toDouble(), p.value(1).toDouble()};
}

} // namespace testsupport
