#pragma once
// The noise map files (".nsm") of a mapping, one value a line, CR LF after
// every line, 8-bit text: the noise scan file of a 5 x 5 3D scan and the noise
// horizon file of an azimuth x elevation map, each ending with the map header
// (three text lines and ten numbers). The station writes them, the viewer
// reads them; both sides go through these codecs so that the layout lives in
// one place.
//
// Texts are byte strings, one byte per character, exactly as they stand in the
// file.
#include <QDateTime>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Mode codes of line 5 of a noise horizon file.
constexpr int32_t HorizonModeOnTheFly = 9999999;
constexpr int32_t HorizonModeStepByStep = 8888888;
// What a noise horizon file holds where a scan has its highest and lowest
// reading.
constexpr int32_t HorizonHeaderFiller = 8888888;

constexpr int ScanGridSide = 5;
constexpr int ScanReadingCount = ScanGridSide * ScanGridSide;

// Place in the raster order of a scan's readings (0..24) of the point with
// azimuth and elevation multipliers -2..+2: rows from the lowest elevation up,
// each from the lowest azimuth.
constexpr int scanRasterIndex(int azimuthMultiplier, int elevationMultiplier) {
    return ScanGridSide * (elevationMultiplier + 2) + (azimuthMultiplier + 2);
}

struct NoiseScanFileValues {
    double loConverterMhz = 0;        // line 4
    bool azimuthCorrectionOn = false; // line 5: "1" or "0"
    std::array<double, ScanReadingCount> readingsDb{}; // lines 6-30, raster order
    std::string label;      // line 31, may be empty
    std::string startStamp; // line 32, "mmddyy_hhnn"
    std::string endStamp;   // line 33
    double stepDeg = 0;
    double centreAzimuthDeg = 0;
    double centreElevationDeg = 0;
    double maxNoiseAzimuthDeg = 0;
    double maxNoiseElevationDeg = 0;
    double maxNoiseDb = 0;
    double minNoiseDb = 0;
    int32_t receiverFrequencyMhz = 0; // tuning frequency without the LO, whole MHz
    double gainDb = 0;
    double sampleRateMsps = 0;
};

struct NoiseHorizonFileValues {
    int32_t azimuthCount = 0;   // A, line 2
    int32_t elevationCount = 0; // E, line 3
    double loConverterMhz = 0;  // line 4
    bool onTheFly = false;      // line 5: 9999999 on the fly, 8888888 step by step
    // The N readings in the order taken (serpentine); line 1 is their count.
    std::vector<double> readingsDb;
    std::string label;
    std::string startStamp;
    std::string endStamp;
    double stepDeg = 0;
    double azimuthMinDeg = 0;
    double azimuthMaxDeg = 0;
    double elevationMinDeg = 0;
    double elevationMaxDeg = 0;
    int32_t receiverFrequencyMhz = 0;
    double gainDb = 0;
    double sampleRateMsps = 0;
};

// "mmddyy_hhnn" of a local date and time: the stamps in the file and its name.
std::string noiseMapStamp(const QDateTime& local);
// label + "_" + start stamp + ".nsm". The label is not checked here.
std::string noiseMapFileName(std::string_view label, std::string_view startStamp);

// The whole file, CR LF after every line, numbers as the C++ stream writes
// them by default (6 significant digits). Throws std::invalid_argument for
// what no readable file may hold: a text with a CR or LF in it, a number that
// is not finite, a horizon file without readings or with a count below 1.
std::string encodeNoiseScanFile(const NoiseScanFileValues& values);
std::string encodeNoiseHorizonFile(const NoiseHorizonFileValues& values);

// Write through a temporary file renamed over the old one. Throw
// std::invalid_argument as the encoders do (before anything is written) and
// EFCreateError when the file cannot be written.
void writeNoiseScanFile(const std::string& path, const NoiseScanFileValues& values);
void writeNoiseHorizonFile(const std::string& path, const NoiseHorizonFileValues& values);

enum class NoiseMapKind { Scan, Horizon };

// A noise map file as read: every number in single precision.
struct NoiseMapFile {
    NoiseMapKind kind = NoiseMapKind::Scan;
    float kindValue = 0;           // line 1; 0 marks a scan
    int32_t readingCount = 0;      // N; 25 for a scan
    int32_t azimuthCount = 0;      // A; 5 for a scan
    int32_t elevationCount = 0;    // E; 5 for a scan
    float converterOffsetMhz = 0;  // line 4
    float modeValue = 0;           // line 5
    std::vector<float> readings;   // file order, readingCount of them
    std::string label, startText, stopText;
    std::array<float, 10> headerNumbers{};
};

enum class NoiseMapStatus {
    Ok,
    KindNotANumber, // line 1 is no number (an empty or unreadable file too)
    Malformed,      // anything else that does not fit
};

struct NoiseMapParse {
    NoiseMapStatus status = NoiseMapStatus::Ok;
    // KindNotANumber: the class library's conversion message for line 1.
    // Malformed: which line and why. A quoted line is cut to 49 characters,
    // with "?" for each byte that is no printable character: one line always.
    std::string error;
    NoiseMapFile map; // empty unless Ok
};

// Strict parse; a file is taken whole or not at all. Lines end with LF, a CR
// before it is dropped, and lines of any length are read. Line 1 decides the
// kind: 0 a scan, any other number a horizon map. Reading and header number
// lines take "," as decimal mark as well as "." (lines 1 to 5 do not); lines
// 2 and 3 of a scan are not looked at. Lines after the map header are not read.
// Refused (Malformed), before anything is allocated for the readings: a
// number that is not one or does not fit single precision; a horizon count N,
// A or E that is not a whole number above 0; N readings more than the file
// holds lines for; a grid A x E of more than twice N places; a file that ends
// before its map header does.
NoiseMapParse parseNoiseMapFile(std::string_view bytes);

} // namespace platform
