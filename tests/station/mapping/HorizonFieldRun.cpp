// A field run of on-the-fly noise horizon maps, made as a user makes them:
// real time, the simulated PstRotator turning at 6 deg/s and reporting every
// 150 ms, a receiver paced at 2.4 MS/s whose every block is different and
// logged with the time it was taken. Each stored reading is traced back to
// the blocks it was made of and, through the rotator's own trace of its true
// position, to where the antenna pointed while they were taken.
//
// Not part of the suite: it runs for minutes and is meant to run beside a
// load (stress-ng) or with the process paused now and then from outside:
//
//   FIELD_MAPS=5 build/tests-bin/horizon_field_run &
//   while kill -STOP $! 2>/dev/null; do sleep 0.4; kill -CONT $!; sleep 1.1; done
//
// The environment sets the run (defaults in brackets): FIELD_MAPS [1],
// FIELD_AZ [160-200], FIELD_EL [10-20] (degrees, any whole values), FIELD_ACCURACY
// [1.0] (one of the window's choices), FIELD_SPEED [6] (deg/s), FIELD_PERIOD_MS
// [150], FIELD_LATE_MS [0] (each periodic report goes out up to that late,
// at random: a rotator program held back by a busy computer) and
// FIELD_REPORT [periodic]: how the simulated PstRotator reports on
// its own (periodic, moving: only the turning axis while it turns and once on
// arrival, moving-both: both axes while either turns). With FIELD_LOG_DIR
// set, the mapping logger of each map is written there as map-N.txt.
// Below an accuracy of 1 degree a reading needs a report of exactly its grid
// azimuth: keep FIELD_PERIOD_MS well below the time a tenth of a degree
// takes (e.g. FIELD_SPEED=2 FIELD_PERIOD_MS=15, or 10 ms, the least, up to
// 5 deg/s).
//
// One line per map: whether it completed (or the message it ended with), the
// readings stored, those whose blocks were taken outside their grid
// azimuth's capture window or off their row (beyond the 0.05 degrees the
// reports' one decimal can hide), and the worst distance.
#include "support/StationFixture.h"

#include "platform/core/SyntheticReceiver.h"
#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/core/StationState.h"
#include "station/mapping/HorizonMap.h"
#include "station/mapping/MappingLoggerWindow.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/measurement/NoiseReading.h"

#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

using testsupport::StationFixture;

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr double BlockSeconds = 32768 / 2.4e6;

// Blocks that name themselves: block k holds n = k mod 30000 pairs (200, 128)
// and the rest (128 + w, 128), w = k div 30000, so its mean rises by about
// 1.2e-3 dB from one block to the next and no two blocks of a run share it.
struct BlockLog {
    std::mutex mutex;
    std::vector<double> times; // when block k was taken
    std::vector<float> means;  // its mean as the station computes it

    platform::SyntheticReceiver::SampleSource source() {
        return [this](uint8_t* buffer, int length, const platform::SyntheticTuning&) {
            std::lock_guard lock(mutex);
            const size_t k = times.size();
            const size_t n = k % 30000, w = k / 30000;
            for (int p = 0; p + 1 < length; p += 2) {
                buffer[p] = static_cast<uint8_t>(static_cast<size_t>(p / 2) < n ? 200 : 128 + w);
                buffer[p + 1] = 128;
            }
            times.push_back(steadySeconds());
            means.push_back(length == station::CaptureBufferBytes ? station::BlockMeanDb(buffer) : 0.0f);
        };
    }
};

// The blocks a reading was made of: three copies of the newest block, taken
// one after the other, so one block or two neighbours.
std::optional<std::pair<size_t, size_t>> blocksOf(const BlockLog& log, float level) {
    const auto& m = log.means;
    for (size_t k = 0; k < m.size(); ++k) {
        const float one = ((m[k] + m[k]) + m[k]) / 3.0f;
        if (std::fabs(one - level) < 2e-5f) return std::make_pair(k, k);
        if (k + 1 < m.size()) {
            const float a = ((m[k] + m[k]) + m[k + 1]) / 3.0f, b = ((m[k] + m[k + 1]) + m[k + 1]) / 3.0f;
            if (std::fabs(a - level) < 2e-5f || std::fabs(b - level) < 2e-5f) return std::make_pair(k, k + 1);
        }
    }
    return std::nullopt;
}

struct TracePoint {
    double t, az, el;
};

std::vector<TracePoint> readTrace(const QString& path) {
    std::vector<TracePoint> out;
    std::ifstream in(path.toStdString());
    TracePoint p{};
    while (in >> p.t >> p.az >> p.el) out.push_back(p);
    return out;
}

// The true position over [from, to]: its extremes, from the trace's points
// inside and its linear course at both ends.
struct Span {
    double azLow, azHigh, elLow, elHigh;
};
Span positionsDuring(const std::vector<TracePoint>& trace, double from, double to) {
    const auto at = [&trace](double t) {
        auto it = std::lower_bound(trace.begin(), trace.end(), t, [](const TracePoint& p, double v) { return p.t < v; });
        if (it == trace.begin()) return *it;
        if (it == trace.end()) return trace.back();
        const TracePoint& b = *it;
        const TracePoint& a = *(it - 1);
        const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0;
        return TracePoint{t, a.az + f * (b.az - a.az), a.el + f * (b.el - a.el)};
    };
    const TracePoint a = at(from), b = at(to);
    Span s{std::min(a.az, b.az), std::max(a.az, b.az), std::min(a.el, b.el), std::max(a.el, b.el)};
    for (const TracePoint& p : trace) {
        if (p.t <= from || p.t >= to) continue;
        s.azLow = std::min(s.azLow, p.az);
        s.azHigh = std::max(s.azHigh, p.az);
        s.elLow = std::min(s.elLow, p.el);
        s.elHigh = std::max(s.elHigh, p.el);
    }
    return s;
}

class FieldRun : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        setRunningProcesses({"PstRotator.exe"});
    }
};

} // namespace

namespace {

QString setting(const char* name, const char* otherwise) {
    const char* v = std::getenv(name);
    return QString::fromLatin1(v && *v ? v : otherwise);
}
std::pair<double, double> range(const char* name, const char* otherwise) {
    const QStringList parts = setting(name, otherwise).split(QLatin1Char('-'));
    return {parts.value(0).toDouble(), parts.value(1).toDouble()};
}

} // namespace

TEST_F(FieldRun, OnTheFlyMaps) {
    const int maps = std::max(1, setting("FIELD_MAPS", "1").toInt());
    const auto [azMin, azMax] = range("FIELD_AZ", "160-200");
    const auto [elMin, elMax] = range("FIELD_EL", "10-20");
    const QString accuracy = setting("FIELD_ACCURACY", "1.0");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BlockLog blocks;
    receiver->setSampleSource(blocks.source());
    receiver->setPaced(true);
    testsupport::SimulatedPstRotator::Options o;
    o.azDeg = azMin;
    o.elDeg = elMin;
    o.speedDegPerS = setting("FIELD_SPEED", "6").toDouble();
    o.report = setting("FIELD_REPORT", "periodic");
    o.periodMs = setting("FIELD_PERIOD_MS", "150").toInt();
    o.lateMs = setting("FIELD_LATE_MS", "0").toInt();
    o.traceFile = dir.filePath(QStringLiteral("trace.txt"));
    startPstRotator(o);
    createAllWindows();
    mainWindow->onNoiseHorizonClicked();
    mainWindow->SampleRate = 2400000;
    auto* w = noiseHorizonWindow;
    // Step 1, on the fly; the range as set, whole degrees the lists (tens)
    // may not hold.
    w->azimuthMaxCombo->setItemIndex(36);
    w->onAzimuthMaxChanged();
    w->azimuthMinCombo->setItemIndex(0);
    w->onAzimuthMinChanged();
    w->elevationMaxCombo->setItemIndex(9);
    w->onElevationMaxChanged();
    w->elevationMinCombo->setItemIndex(0);
    w->onElevationMinChanged();
    w->step1Option->setChecked(true);
    ASSERT_GE(w->accuracyCombo->findText(accuracy + QStringLiteral(" deg.")), 0) << qPrintable(accuracy);
    w->accuracyCombo->setItemIndex(w->accuracyCombo->findText(accuracy + QStringLiteral(" deg.")));
    w->onAccuracyChanged();
    w->dampingCombo->setItemIndex(0);
    w->onDampingChanged();
    w->scanModeCombo->setItemIndex(0);
    w->onScanModeChanged();
    mainWindow->HorizonAzMin = static_cast<float>(azMin);
    mainWindow->HorizonAzMax = static_cast<float>(azMax);
    mainWindow->HorizonElMin = static_cast<float>(elMin);
    mainWindow->HorizonElMax = static_cast<float>(elMax);
    const double windowDeg = mainWindow->HorizonAccuracy;
    std::printf("azimuth %g-%g, elevation %g-%g, accuracy %s, %g deg/s, reports %s every %d ms, up to %d ms late\n", azMin,
                azMax, elMin, elMax, qPrintable(accuracy), o.speedDegPerS, qPrintable(o.report), o.periodMs, o.lateMs);

    int complete = 0, misplacedAll = 0;
    for (int run = 1; run <= maps; ++run) {
        dialogs->entries.clear();
        w->onMapClicked();
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Mapping(); }, 20 * 60 * 1000));
        QTest::qWait(1000); // the rotator's trace reaches past the last block
        const auto trace = readTrace(o.traceFile);
        const auto& map = w->Map;
        int misplaced = 0, unmatched = 0, untraced = 0;
        double worst = 0;
        for (int k = 1; k <= std::min(map.taken(), map.sampleCount()); ++k) {
            const float level = map.readings()[static_cast<size_t>(k - 1)];
            std::optional<std::pair<size_t, size_t>> b;
            {
                std::lock_guard lock(blocks.mutex);
                b = blocksOf(blocks, level);
                if (b && (trace.empty() || blocks.times[b->second] + BlockSeconds > trace.back().t)) {
                    ++untraced; // the rotator's trace does not reach that far yet
                } else if (b) {
                    const auto p = map.point(k);
                    const Span s = positionsDuring(trace, blocks.times[b->first], blocks.times[b->second] + BlockSeconds);
                    const double az = std::max(std::fabs(s.azLow - p.azimuthDeg), std::fabs(s.azHigh - p.azimuthDeg));
                    const double el = std::max(std::fabs(s.elLow - p.elevationDeg), std::fabs(s.elHigh - p.elevationDeg));
                    worst = std::max(worst, az);
                    // The reports carry one decimal: 0.05 degrees of rounding.
                    if (az > windowDeg + 0.05 || el > windowDeg + 0.05) {
                        ++misplaced;
                        std::printf("  reading %d for az %.0f el %.0f: taken at az %.2f..%.2f el %.2f..%.2f\n", k,
                                    p.azimuthDeg, p.elevationDeg, s.azLow, s.azHigh, s.elLow, s.elHigh);
                    }
                }
            }
            if (!b) ++unmatched;
        }
        const QString message = dialogs->entries.empty() ? QString() : dialogs->entries.front().text.section('\n', 0, 0);
        const bool done = message.isEmpty() && w->phaseEdit->text() == QStringLiteral("Finished mapping PRESS STOP");
        complete += done ? 1 : 0;
        misplacedAll += misplaced;
        if (const QString logDir = setting("FIELD_LOG_DIR", ""); !logDir.isEmpty()) {
            std::ofstream log(QDir(logDir).filePath(QStringLiteral("map-%1.txt").arg(run)).toStdString());
            for (const QString& line : mappingLoggerWindow->Lines()) log << line.toStdString() << "\n";
        }
        QString lastLog;
        for (const QString& line : mappingLoggerWindow->Lines())
            if (line.contains(QStringLiteral("SAMPLING ERROR")) || line.contains(QStringLiteral("DROPPED"))) lastLog = line;
        std::printf("map %d: %s; readings %d of %d; outside the window %d; unmatched %d; untraced %d; worst %.2f deg%s%s\n",
                    run, done ? "complete" : qPrintable(QStringLiteral("ended: ") + message), map.taken(),
                    map.sampleCount(), misplaced, unmatched, untraced, worst, lastLog.isEmpty() ? "" : "; last: ",
                    qPrintable(lastLog));
        std::fflush(stdout);
        w->onStopClicked();
        dialogs->entries.clear();
        QTest::qWait(1000);
    }
    std::printf("maps %d, complete %d, readings outside their window %d\n", maps, complete, misplacedAll);
    w->onCloseClicked();
}
