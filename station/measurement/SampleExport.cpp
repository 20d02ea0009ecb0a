/*
 * Builds the file name of a real-time sample export from the measurement settings, the elapsed
 * time and a given moment, then writes the readings under that name into a folder. The export
 * builds the name before it encodes or writes anything.
 */
#include "SampleExport.h"

#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/VectorFile.h"

#include <QDir>

namespace station {

namespace {
// Zero-pads to at least two digits: 6 gives "06". A value of 123 stays "123", because the width is
// only a minimum.
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
} // namespace

QString realTimeSamplesFileName(const MeasurementSettings& settings, const ElapsedTimeFields& elapsed,
                                const QDateTime& now) {
    const int32_t freqMhz = systemFrequencyMhz(settings);
    const QDate d = now.date();
    const QTime t = now.time();
    // The gain position is halved to dB (41 gives 20.5) and the rate in samples/s becomes MSPS
    // (2400000 gives 2.4). Only the year's last two digits are kept.
    return QStringLiteral("RT   F") + QString::number(freqMhz) + QStringLiteral("_G") +
           QString::fromStdString(platform::FloatToStr(settings.gainPosition / 2.0)) + QStringLiteral("_MSPS") +
           QString::fromStdString(platform::FloatToStr(settings.sampleRate / 1000000.0)) + QStringLiteral("_ET") +
           twoDigits(elapsed.hour) + twoDigits(elapsed.min) + twoDigits(elapsed.sec) + QStringLiteral("_DT") +
           twoDigits(d.month()) + twoDigits(d.day()) + twoDigits(d.year() % 100) + twoDigits(t.hour()) +
           twoDigits(t.minute()) + twoDigits(t.second()) + QStringLiteral(".csv");
}

QString exportRealTimeSamples(const QString& folder, const MeasurementSettings& settings,
                              const ElapsedTimeFields& elapsed, const QDateTime& now,
                              const platform::TVector<double>& readings, int32_t rtPointIndex) {
    const QString name = realTimeSamplesFileName(settings, elapsed, now);
    // Element 0 is left out: elements 1 to rtPointIndex are encoded with two decimals.
    const std::string text = platform::encodeVectorValues(readings, 1, rtPointIndex, 2);
    platform::replaceFileContents(QDir(folder).filePath(name).toStdString(), text);
    return name;
}

} // namespace station
