#pragma once
// A saved measurement: a one-line caption file "<name>.capt" with frequency,
// gain and sample rate, and the chart data file "<name>.noise" with the plot
// window's chart items. Building and reading the caption, the caption file
// that belongs to a listed file, the checks on a save name, and saving,
// reading back and deleting the pair in a folder. No widgets: the windows
// pass in the values of their controls.
#include "platform/core/ChartDataFile.h"
#include "platform/core/Errors.h"
#include "station/core/SystemFrequency.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace station {

// The receiver values that name a measurement, as the main window holds them.
struct MeasurementSettings {
    std::string loText;         // LO converter field, whole MHz as typed
    int32_t centerFrequencyHz = 0;
    int gainPosition = 0;       // gain slider position, half dB
    uint32_t sampleRate = 0;    // samples/s
};

constexpr int MaxCaptionChars = 54;

// The system frequency (SystemFrequency.h) of these settings. Throws
// EConvertError when the LO text is not a whole number.
int32_t systemFrequencyMhz(const MeasurementSettings& settings);

// "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4", without line end.
// Throws EConvertError when the LO text is not a whole number.
std::string buildCaptionLine(const MeasurementSettings& settings);

// The chart caption from a caption file's bytes: its first line (CR LF or LF
// ended), at most 54 characters, blanks trimmed at both ends.
QString captionFromBytes(std::string_view bytes);
// The same from a file; empty when the file is missing or unreadable.
QString readCaptionFile(const QString& path);

// The caption file of a listed file: its name without the last extension,
// followed by ".capt" ("Plot.noise" -> "Plot.capt", "Sun.1420.noise" ->
// "Sun.1420.capt"). Only the file-name part of a path is looked at.
QString CaptionFileNameOf(const QString& fileName);

// Why a save name cannot be used, or nothing when it can: a name with "/" or
// "\" or a NUL, or the names "." and "..", would leave the data folder.
std::optional<QString> saveNameProblem(const QString& name);

// A save name that was refused; the message is for the user.
class SaveNameError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// Saves "<name>.capt" and "<name>.noise" in `folder`. In this order, before
// any file is touched: the caption is built (EConvertError for the LO text),
// the name is checked (SaveNameError), the folder must exist (EInOutError).
// Both files are then written to temporary files and renamed over the old
// ones only when both were written, all or nothing (an old file already
// replaced is put back when the other cannot replace its own); EFCreateError
// names a file that could not be written or could not replace its old one.
// `chart` is the plot window's chart data (TRChart::Data()).
void saveMeasurement(const QString& folder, const QString& name, const MeasurementSettings& settings,
                     const platform::TrcChartData& chart);

// The file part of loading a listed file: its chart data, parsed strictly
// (chart.data goes into the plot window's chart with TRChart::AppendData or
// ReplaceData, which apply the load rule), and the caption from its caption
// file (empty when there is none).
struct LoadedMeasurement {
    platform::ChartDataParse chart;
    QString caption;
    bool ok() const { return chart.status == platform::ChartDataStatus::Ok; }
};
LoadedMeasurement readMeasurement(const QString& folder, const QString& fileName);

// The message shown when a file cannot be loaded.
QString loadFailureMessage(const QString& fileName, const platform::ChartDataParse& parse);

// Deletes a listed file and its caption file from `folder`; a file that is not
// there is skipped. Returns one message for each file that is there but could
// not be deleted (or for a name that is not a plain file name).
std::vector<QString> deleteMeasurementFiles(const QString& folder, const QString& fileName);

} // namespace station
