#include "SimulatedPstRotator.h"

#include <QDeadlineTimer>
#include <QStringList>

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
    process_ = std::make_unique<ChildProcess>(
        PSTROTATOR_SIM,
        QStringList{QStringLiteral("--command-port"), QString::number(commandPort), QStringLiteral("--answer-port"),
                    QString::number(answerPort), QStringLiteral("--az"), QString::number(o.azDeg),
                    QStringLiteral("--el"), QString::number(o.elDeg), QStringLiteral("--speed"),
                    QString::number(o.speedDegPerS), QStringLiteral("--report"), o.report,
                    QStringLiteral("--period-ms"), QString::number(o.periodMs), QStringLiteral("--behaviour"),
                    o.behaviour, QStringLiteral("--late-ms"), QString::number(o.lateMs), QStringLiteral("--exit-on-eof")} +
            (o.traceFile.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--trace"), o.traceFile}));
    if (!process_->Started()) return;
    QDeadlineTimer deadline(10000);
    while (!ready_ && !process_->OutputEnded() && !deadline.hasExpired()) readOutput(100);
}

SimulatedPstRotator::~SimulatedPstRotator() {
    // It ends on "quit" or at the end of its input (the process's close).
    process_->Write("quit\n");
}

qsizetype SimulatedPstRotator::readOutput(int waitMs) {
    const QByteArray more = process_->TakeOutput(waitMs);
    pending_ += more;
    qsizetype nl;
    while ((nl = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(nl);
        pending_.remove(0, nl + 1);
        if (line.startsWith("READY ")) ready_ = true;
        else if (line.startsWith("RX ")) received_.push_back(unescapeSimulatorLine(line.mid(3)));
        else if (line.startsWith("POS ")) positions_.push_back(QString::fromLatin1(line.mid(4)));
    }
    return more.size();
}

std::vector<QByteArray> SimulatedPstRotator::Received(int quietMs) {
    // What was sent before this call is logged before the answer to a
    // control line, however busy the machine; the quiet spell then catches
    // what the station still sends.
    Control(QStringLiteral("status"));
    QDeadlineTimer deadline(10000); // a program that never falls quiet
    while (readOutput(quietMs) > 0 && !deadline.hasExpired()) {
    }
    std::vector<QByteArray> out;
    out.swap(received_);
    return out;
}

void SimulatedPstRotator::Control(const QString& line) {
    process_->Write((line + QLatin1Char('\n')).toLatin1());
    // Each control line is answered by a position line: the change has
    // taken effect once it is read.
    const size_t before = positions_.size();
    QDeadlineTimer deadline(5000);
    while (positions_.size() == before && !process_->OutputEnded() && !deadline.hasExpired()) readOutput(50);
}

std::pair<double, double> SimulatedPstRotator::Position() {
    Control(QStringLiteral("status"));
    if (positions_.empty()) return {-1, -1};
    const QStringList p = positions_.back().split(QLatin1Char(' '));
    return {p.value(0).toDouble(), p.value(1).toDouble()};
}

} // namespace testsupport
