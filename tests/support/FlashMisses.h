#pragma once
// Why an on-the-fly map lacks readings, as the reader's log lines say: a
// reading dropped because the rotator left its window while the samples
// were taken, a grid azimuth the rotator passed while the station was held
// back, either because no block came from the receiver for a while or its
// capture thread was held back, or a later grid azimuth of a row that such
// a miss held the reader back from, or reports too seldom where the two
// either side lie further apart than the rotator program's pace allows (it
// was held back itself). All are what a computer too busy to keep up
// causes, and are right; a drop of samples that lay inside the window, any
// other drop, or a grid azimuth passed because reports came as seldom as
// the rotator program sends them, is a fault.
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <string>
#include <vector>

namespace testsupport {

struct FlashMisses {
    int explained = 0;               // drops and passes that load explains
    int receiver = 0;                // of them, those the log lays at the receiver's (or its thread's) door
    std::vector<std::string> faults; // the lines no load explains, and why
    // The cause the last drop or pass names ("ROTATOR LEFT THE WINDOW", ...):
    // the miss the reader stands at, whose cause ends the map.
    QString lastCause;
};

// `windowDeg`: the capture window's half width (the accuracy);
// `reportStepDeg`: the most the rotator turns between two reports as the
// rotator program sends them, lateness and the one decimal included.
template <typename Lines>
FlashMisses flashMisses(const Lines& lines, double windowDeg, double reportStepDeg) {
    static const QRegularExpression leftWindow(
        QStringLiteral("DROPPED, ROTATOR LEFT THE WINDOW .*target=(\\S+)\\s+samples_at=(\\S+)\\.\\.(\\S+)\\s"));
    static const QRegularExpression seldom(QStringLiteral("REPORTS TOO SELDOM .*last_before=(\\S+)\\s+first_after=(\\S+)\\s"));
    static const QRegularExpression cause(QStringLiteral("(?:DROPPED|PASSED UNSEEN), (.*?)  index="));
    FlashMisses out;
    for (const QString& line : lines) {
        const QRegularExpressionMatch named = cause.match(line);
        if (named.hasMatch()) out.lastCause = named.captured(1);
        if ((line.contains(QStringLiteral("DROPPED")) || line.contains(QStringLiteral("GRID AZIMUTH PASSED UNSEEN"))) &&
            (line.contains(QStringLiteral("NO BLOCK FROM THE RECEIVER")) ||
             line.contains(QStringLiteral("CAPTURE THREAD HELD BACK")))) {
            ++out.explained;
            ++out.receiver;
        } else if (line.contains(QStringLiteral("GRID AZIMUTH SKIPPED AFTER A MISS"))) {
            ++out.explained;
        } else if (line.contains(QStringLiteral("DROPPED"))) {
            const QRegularExpressionMatch m = leftWindow.match(line);
            if (!m.hasMatch()) {
                out.faults.push_back("dropped for another reason: " + line.toStdString());
                continue;
            }
            const double target = m.captured(1).toDouble();
            const double from = m.captured(2).toDouble(), to = m.captured(3).toDouble();
            // The reader drops beyond the window by more than 0.001; the
            // log rounds to hundredths.
            if (std::max(std::abs(from - target), std::abs(to - target)) >= windowDeg - 0.005) ++out.explained;
            else out.faults.push_back("dropped although its samples lay inside the window: " + line.toStdString());
        } else if (line.contains(QStringLiteral("GRID AZIMUTH PASSED UNSEEN"))) {
            const QRegularExpressionMatch gap = seldom.match(line);
            bool beforeKnown = false, afterKnown = false;
            const double before = gap.hasMatch() ? gap.captured(1).toDouble(&beforeKnown) : 0;
            const double after = gap.hasMatch() ? gap.captured(2).toDouble(&afterKnown) : 0;
            if (line.contains(QStringLiteral("STATION HELD BACK"))) ++out.explained;
            else if (beforeKnown && afterKnown && std::abs(after - before) > reportStepDeg) ++out.explained;
            else out.faults.push_back("passed unseen for another cause than a held-back station: " + line.toStdString());
        }
    }
    return out;
}

} // namespace testsupport
