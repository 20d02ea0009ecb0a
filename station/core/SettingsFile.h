#pragma once
// The settings file "SarvenholtDB.txt": a header line, 105 value lines in a
// fixed order, the line "SARVENHOLT LOCATIONS" and the location records,
// which the station only carries through. CR LF on disk; LF is accepted.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace station {

inline constexpr const char* SettingsFileName = "SarvenholtDB.txt";
inline constexpr const char* SettingsHeader = "SARVENHOLT 13";
inline constexpr const char* LocationsMarker = "SARVENHOLT LOCATIONS";
inline constexpr int SettingsValueLines = 106; // header included

// The settings file in the program folder.
inline std::string settingsFilePath(const std::string& programDir) { return programDir + "/" + SettingsFileName; }

struct PresetSettings {
    std::string Name = "NA";
    int32_t Enabled = 0;
    double Azimuth = 0;   // degrees
    double Elevation = 0; // degrees
};

// Every value line of the file, with the values that hold without a file.
// Window positions and size levels are pixels and 75/100 steps.
struct StationSettings {
    // Location (lines 2 to 13); without a file the built-in location holds.
    std::string LocationName;
    double Latitude = 0, Longitude = 0;
    double LatitudeDeg = 0, LatitudeMin = 0, LatitudeSec = 0;
    std::string LatitudeHemisphere;
    double LongitudeDeg = 0, LongitudeMin = 0, LongitudeSec = 0;
    std::string LongitudeHemisphere;
    std::string QraLocator;
    // Receiver (lines 14 to 21)
    int32_t GainPosition = 60;         // half dB, 0..100
    uint32_t SampleRate = 2400000;     // samples/s
    int32_t CenterFrequency = 1300000000; // Hz
    int32_t FrequencyPosition = 1300;  // MHz, 20..1700
    int32_t MovingAverageLength = 51;  // readings
    int32_t SampleRateIndex = 0, MovingAverageIndex = 1, TimeStampIndex = 0;
    std::string DataDir; // line 22; empty: the program folder
    // Window positions and choices (lines 23 to 48)
    int32_t MainTop = 0, MainLeft = 0;
    int32_t PlotWindowTopPx = 0, PlotWindowLeftPx = 0;
    int32_t PlotSpeedPosition = 300, YMaxIndex = 0, YMinIndex = 0;
    int32_t ScanWindowTopPx = 0, ScanWindowLeftPx = 0, RevisionHistoryWindowTopPx = 0, RevisionHistoryWindowLeftPx = 0, BandExplorerWindowTopPx = 0, BandExplorerWindowLeftPx = 0;
    int32_t MeterWindowTopPx = 0, MeterWindowLeftPx = 0, MeterScaleIndex = 0;
    int32_t LocationWindowTopPx = 0, LocationWindowLeftPx = 0, SkyExplorerWindowTopPx = 0, SkyExplorerWindowLeftPx = 0, NoiseHorizonWindowTopPx = 0, NoiseHorizonWindowLeftPx = 0;
    int32_t ReceiveChainWindowTopPx = 0, ReceiveChainWindowLeftPx = 0, NoisePredictionWindowTopPx = 0, NoisePredictionWindowLeftPx = 0;
    std::array<PresetSettings, 3> Presets{}; // lines 49 to 60
    // 3D scan and noise horizon (lines 61 to 84)
    int32_t ScanAzMinIndex = 0, ScanAzMaxIndex = 36, ScanElMinIndex = 0, ScanElMaxIndex = 9;
    double HorizonAzMin = 0;
    int32_t HorizonAzMinIndex = 0;
    double HorizonAzMax = 359;
    int32_t HorizonAzMaxIndex = 36;
    double HorizonElMin = 0;
    int32_t HorizonElMinIndex = 0;
    double HorizonElMax = 90;
    int32_t HorizonElMaxIndex = 9;
    int32_t HorizonDampingMs = 100, HorizonDampingIndex = 0;
    double HorizonStep = 1;
    int32_t HorizonAccuracyIndex = 3;
    double HorizonAccuracy = 1;
    int32_t ScanAccuracyIndex = 0;
    double ScanAccuracy = 0.1;
    int32_t ScanDampingIndex = 2, ScanDampingMs = 500, ScanStepIndex = 8;
    double ScanStep = 5;
    int32_t LoFrequencyMhz = 0; // line 85
    // Size levels (lines 86 to 95)
    int32_t MainWindowSizeSteps = 0, MeterWindowSizeSteps = 0, PlotWindowSizeSteps = 0, ScanWindowSizeSteps = 0, BandExplorerWindowSizeSteps = 0;
    int32_t LocationWindowSizeSteps = 0, SkyExplorerWindowSizeSteps = 0, NoiseHorizonWindowSizeSteps = 0, SpareSizeSteps = 0, NoisePredictionWindowSizeSteps = 0;
    // Receive chain (lines 96 to 106)
    double DishDiameter = 5, DishEfficiency = 69, RxFrequency = 1303, LossBeforeLna = 0.1, LnaNoiseFigure = 0.23;
    double LnaGain = 38, LossAfterLna = 0.5, ReceiverNoiseFigure = 4, TSky = 4, TSpillover = 10, Bandwidth = 3000;
};

// The lines of a text file: CR LF or LF ends a line; a last line without a
// line break is a line; the end of the file adds no empty line.
std::vector<std::string> splitLines(std::string_view bytes);

// The first line is exactly the header (whole line, case-sensitive).
bool hasValidHeader(const std::vector<std::string>& lines);

// Reads value lines 2 to 106. A missing line reads as empty; a line longer
// than its limit (19 characters for lines 2 to 4 and 14 to 21, 199 for the
// others) is cut to it. A value that does not convert throws EConvertError
// with the class library's message.
StationSettings parseSettings(const std::vector<std::string>& lines);

// Brings values the station cannot work with to the nearest allowed value:
// the moving-average length to its list, the sample rate to the receiver's
// three rates, the horizon step to its list, size levels to each window's
// range, the choices the windows cannot show (the sample-rate,
// moving-average and time-stamp items, the plot speed, the Y-max and Y-min
// items and the meter scale) to the nearest item or slider end, and a text
// that cannot be stored to its value without a file.
void normaliseSettings(StationSettings& settings);

// Whether a text may stand in a text value line (location name, hemispheres,
// locator, data folder, preset names): a line break would shift every line
// after it, and the line "SARVENHOLT LOCATIONS" would read as the start of the
// locations section to a reader that looks for it anywhere. A window where
// such a text is typed refuses it; the encoder writes the value without a
// file instead.
bool isStorableSettingsText(std::string_view text);

// The lines after the first "SARVENHOLT LOCATIONS" that follows the value
// lines, verbatim and all of them; none when there is no such line.
std::vector<std::string> locationLinesOf(const std::vector<std::string>& lines);

// The whole file: header, value lines, locations marker, location lines, each
// ended by CR LF; reals with 6 significant digits; a text that is not
// storable (isStorableSettingsText) as its value without a file.
std::string encodeSettings(const StationSettings& settings, const std::vector<std::string>& locationLines);

// Allowed values.
inline constexpr std::array<int32_t, 9> MovingAverageLengths{11, 51, 101, 151, 201, 251, 301, 351, 401};
inline constexpr std::array<uint32_t, 3> SampleRates{2400000, 1000000, 300000};
// Minutes between time stamps of the time-stamp items "OFF", "1min" .. "10min".
inline constexpr std::array<int32_t, 5> TimeStampChoiceMinutes{0, 1, 2, 4, 10};

} // namespace station
