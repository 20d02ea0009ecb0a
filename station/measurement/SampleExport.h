#pragma once
// Export of the real-time readings of the latest measurement as a vector
// value file (".csv"), named after frequency, gain, sample rate, elapsed time
// and the moment of the export.
#include "station/measurement/MeasurementFiles.h"

#include "platform/core/Vector.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace station {

struct ElapsedTimeFields {
    int hour = 0, min = 0, sec = 0;
};

// "RT   F1420_G20.5_MSPS2.4_ET001523_DT061524143005.csv": frequency in MHz
// with the LO, gain in dB, sample rate in MSPS, elapsed hhmmss, and the
// export's local month, day, two-digit year, hour, minute and second.
// Throws EConvertError when the LO text is not a whole number.
QString realTimeSamplesFileName(const MeasurementSettings& settings, const ElapsedTimeFields& elapsed,
                                const QDateTime& now);

// Writes elements 1 to `rtPointIndex` of the readings with two decimals into
// `folder` under the name above and returns the name. The name is built
// first (EConvertError for the LO text, nothing written); EFCreateError when
// the file cannot be written (a temporary file is renamed over an old one, so
// there is never a partial file).
QString exportRealTimeSamples(const QString& folder, const MeasurementSettings& settings,
                              const ElapsedTimeFields& elapsed, const QDateTime& now,
                              const platform::TVector<double>& readings, int32_t rtPointIndex);

} // namespace station
