/*
 * Turns a noise map file's bytes into the LoadedMap the viewer shows. loadNoiseMap runs the
 * platform parser, turns a failed parse into a user message, copies the header values both kinds
 * share, then hands off to fillScan or fillHorizon by kind. Each places the readings on the raw
 * grid, tracks the reading range through takeReading, and sets the axis ranges, captions, title
 * and header table. A scan's 5 x 5 grid is also resampled by resampleScan to 41 x 41 through two
 * passes of natural cubic splines. The z range is widened last, once every reading is seen.
 */
#include "NoiseMap.h"

#include "platform/core/NaturalCubicSpline.h"
#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace terrazoom {

// Negative sizes clamp to 0, giving a grid with no cells; every cell of a sized grid starts at 0.
MapGrid::MapGrid(int columns, int rows)
    : columns_(std::max(columns, 0)), rows_(std::max(rows, 0)),
      cells_(std::make_shared<std::vector<double>>(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0.0)) {}

// The loop yields exactly InterpolatedSide values, so 41 abscissae span the knots 1 to 5 of
// resampleScan in tenths.
std::vector<double> resampleAbscissae() {
    std::vector<double> t;
    t.reserve(InterpolatedSide);
    double x = 1.0;
    for (int k = 0; k < InterpolatedSide; ++k) {
        t.push_back(x);
        x += 0.1;
    }
    return t;
}

// The knots are the grid indices 1-5, so abscissa 1.1 lies a tenth of the way from index 1 to
// index 2. The values array is reused by both passes, as each spline takes Side values.
MapGrid resampleScan(const MapGrid& raw) {
    constexpr int Side = platform::ScanGridSide;
    const std::array<double, Side> knots{1, 2, 3, 4, 5};
    const std::vector<double> at = resampleAbscissae();
    // First pass along the azimuth: pass(k, r) for k = 1-41, r = 1-5.
    MapGrid pass(InterpolatedSide, Side);
    std::array<double, Side> values{};
    for (int r = 1; r <= Side; ++r) {
        // Row r of raw holds the five azimuth readings at one elevation.
        for (int c = 1; c <= Side; ++c) values[static_cast<size_t>(c - 1)] = raw(c, r);
        const platform::NaturalCubicSpline spline(knots, values);
        for (int k = 1; k <= InterpolatedSide; ++k) pass.set(k, r, spline(at[static_cast<size_t>(k - 1)]));
    }
    // Second pass along the elevation, through the first pass's values.
    MapGrid out(InterpolatedSide, InterpolatedSide);
    for (int k = 1; k <= InterpolatedSide; ++k) {
        // Column k of the first pass gives the five elevation values at azimuth abscissa k.
        for (int r = 1; r <= Side; ++r) values[static_cast<size_t>(r - 1)] = pass(k, r);
        const platform::NaturalCubicSpline spline(knots, values);
        for (int j = 1; j <= InterpolatedSide; ++j) out.set(k, j, spline(at[static_cast<size_t>(j - 1)]));
    }
    return out;
}

// Exact float comparison: only a flag stored as exactly 1 or 0 picks a message.
std::optional<QString> scanModeMessage(float modeValue) {
    if (modeValue == 1.0f) return QStringLiteral("Noise scan performed correcting azimuth depending on elevation ");
    if (modeValue == 0.0f) return QStringLiteral("Noise scan performed without azimuth correction ");
    return std::nullopt;
}

QString mapErrorMessage() {
    return QStringLiteral("Gridvane Error:\nPlease select a valid Sarvenholt (*.nsm ) file");
}

namespace {

QString picture(const char* format, double value) {
    return QString::fromStdString(platform::FormatFloat(format, value));
}

QString general(float value) { return QString::fromStdString(platform::FloatToStr(static_cast<double>(value))); }

// A nonzero converter offset marks the item, since the shown frequency then includes that offset.
QString frequencyItem(const LoadedMap& m) {
    return m.converterOffsetMhz == 0.0f ? QStringLiteral("Frequency") : QStringLiteral("Frequency *");
}

// The header frequency plus the offset, e.g. 100 and 25 give 125, rounded by the #0 picture.
double systemFrequencyMhz(const LoadedMap& m) {
    return static_cast<double>(m.frequencyMhz) + static_cast<double>(m.converterOffsetMhz);
}

// Total Noise is maximum minus minimum noise, e.g. -50 and -80 give 30.00 dB.
std::vector<HeaderRow> scanHeaderTable(const LoadedMap& m) {
    const QString deg = QStringLiteral("deg."), db = QStringLiteral("dB");
    return {
        {QStringLiteral("Object"), m.label, {}},
        {QStringLiteral("Start time"), m.startText, {}},
        {QStringLiteral("Stop time"), m.stopText, {}},
        {QStringLiteral("Step"), general(m.stepDeg), deg},
        {QStringLiteral("Az start"), picture("#0.00", m.firstAzimuthDeg), deg},
        {QStringLiteral("El start"), picture("#0.00", m.firstElevationDeg), deg},
        {QStringLiteral("Az Max Noise"), picture("#0.00", m.maxNoiseAzimuthDeg), deg},
        {QStringLiteral("El Max Noise"), picture("#0.00", m.maxNoiseElevationDeg), deg},
        {QStringLiteral("Max Noise"), picture("#0.00", m.maximumNoiseDb), db},
        {QStringLiteral("Min Noise"), picture("#0.00", m.minimumNoiseDb), db},
        {QStringLiteral("Total Noise"),
         picture("#0.00", static_cast<double>(m.maximumNoiseDb) - static_cast<double>(m.minimumNoiseDb)), db},
        {frequencyItem(m), picture("#0", systemFrequencyMhz(m)), QStringLiteral("Mhz")},
        {QStringLiteral("Gain"), picture("#0.0", m.gainDb), db},
        {QStringLiteral("Sample rate"), picture("#0.0", m.sampleRateMsps), QStringLiteral("MSPS")},
    };
}

// Unlike a scan, the step counts come from the file and show as plain integers.
std::vector<HeaderRow> horizonHeaderTable(const LoadedMap& m) {
    const QString deg = QStringLiteral("deg.");
    return {
        {QStringLiteral("Location ID"), m.label, {}},
        {QStringLiteral("Start time"), m.startText, {}},
        {QStringLiteral("Stop time"), m.stopText, {}},
        {QStringLiteral("Step"), general(m.stepDeg), deg},
        {QStringLiteral("Azimuth start"), picture("#0.00", m.firstAzimuthDeg), deg},
        {QStringLiteral("Azimuth Stop"), picture("#0.00", m.azimuthStopDeg), deg},
        {QStringLiteral("Elevation Start"), picture("#0.00", m.firstElevationDeg), deg},
        {QStringLiteral("Elevation Stop"), picture("#0.00", m.elevationStopDeg), deg},
        {QStringLiteral("Azimuth steps"), QString::number(m.AzimuthCount), QStringLiteral("#")},
        {QStringLiteral("Elevation steps"), QString::number(m.ElevationCount), QStringLiteral("#")},
        {frequencyItem(m), picture("#0", systemFrequencyMhz(m)), QStringLiteral("Mhz")},
        {QStringLiteral("Gain"), picture("#0.0", m.gainDb), QStringLiteral("dB")},
        {QStringLiteral("Sample rate"), picture("#0.0", m.sampleRateMsps), QStringLiteral("MSPS")},
    };
}

// Each byte becomes one character, so any byte sequence converts.
QString latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Each end moves away from the other by 20 % of its magnitude, so a range of
// negative readings widens as one of positive readings does.
ValueRange widenedRange(double minimum, double maximum) {
    return {minimum - 0.2 * std::fabs(minimum), maximum + 0.2 * std::fabs(maximum)};
}

// With the starting values set in loadNoiseMap, readings all below -100 leave the maximum at -100.
void takeReading(LoadedMap& m, float value) {
    m.readingMinimum = std::min(m.readingMinimum, value);
    m.readingMaximum = std::max(m.readingMaximum, value);
}

void fillScan(LoadedMap& m, const platform::NoiseMapFile& f) {
    m.AzimuthCount = platform::ScanGridSide;
    m.ElevationCount = platform::ScanGridSide;
    const auto& h = f.headerNumbers;
    m.stepDeg = h[0];
    m.firstAzimuthDeg = h[1];
    m.firstElevationDeg = h[2];
    m.maxNoiseAzimuthDeg = h[3];
    m.maxNoiseElevationDeg = h[4];
    m.maximumNoiseDb = h[5];
    m.minimumNoiseDb = h[6];
    m.raw = MapGrid(platform::ScanGridSide, platform::ScanGridSide);
    for (int k = 0; k < platform::ScanReadingCount; ++k) {
        const float r = f.readings[static_cast<size_t>(k)];
        // Readings fill the grid row by row: k = 7 lands at column 3, row 2.
        m.raw.set(k % platform::ScanGridSide + 1, k / platform::ScanGridSide + 1, r);
        takeReading(m, r);
    }
    m.interpolated = resampleScan(m.raw);
    const double step = m.stepDeg;
    // The raw grid spans two steps either side of the centre: step 0.5 and centre 10 give 9 to 11.
    m.x = {m.firstAzimuthDeg - 2 * step, m.firstAzimuthDeg + 2 * step};
    m.y = {m.firstElevationDeg - 2 * step, m.firstElevationDeg + 2 * step};
    m.title = QStringLiteral("NOISE SCAN Plot ");
    m.rawXCaption = QStringLiteral("Azimuth (deg.)");
    m.rawYCaption = QStringLiteral("Elevation (deg.)");
    m.message = scanModeMessage(m.modeValue);
    m.headerTable = scanHeaderTable(m);
}

void fillHorizon(LoadedMap& m, const platform::NoiseMapFile& f) {
    m.ReadingCount = f.readingCount;
    m.AzimuthCount = f.azimuthCount;
    m.ElevationCount = f.elevationCount;
    const auto& h = f.headerNumbers;
    m.stepDeg = h[0];
    m.firstAzimuthDeg = h[1];
    m.azimuthStopDeg = h[2];
    m.firstElevationDeg = h[3];
    m.elevationStopDeg = h[4];
    const int a = m.AzimuthCount, e = m.ElevationCount;
    // The grid is E columns by A rows, so reading k goes to column k / A + 1, row k % A + 1; with
    // A = 4, k = 5 goes to column 2, row 2.
    m.raw = MapGrid(e, a);
    // Readings beyond the A x E grid have no place on it; places without a
    // reading stay 0.
    const size_t placed = std::min(f.readings.size(), static_cast<size_t>(a) * static_cast<size_t>(e));
    // Every reading, placed or not, counts toward the reading range.
    for (size_t k = 0; k < f.readings.size(); ++k) {
        const float r = f.readings[k];
        if (k < placed) m.raw.set(static_cast<int>(k / a) + 1, static_cast<int>(k % a) + 1, r);
        takeReading(m, r);
    }
    // Every second elevation row was taken downwards in azimuth.
    for (int c = 2; c <= e; c += 2)
        for (int lo = 1, hi = a; lo < hi; ++lo, --hi) {
            const double t = m.raw(c, lo);
            m.raw.set(c, lo, m.raw(c, hi));
            m.raw.set(c, hi, t);
        }
    m.x = {m.firstElevationDeg, m.elevationStopDeg};
    m.y = {m.firstAzimuthDeg, m.azimuthStopDeg};
    // Only the on-the-fly code, compared exactly, gives that title; any other value is named
    // step-by-step.
    m.title = m.modeValue == static_cast<float>(platform::HorizonModeOnTheFly)
                  ? QStringLiteral("NOISE HORIZON Plot on-the-fly ")
                  : QStringLiteral("NOISE HORIZON Plot step-by-step ");
    m.rawXCaption = QStringLiteral("Elevation (deg.)");
    m.rawYCaption = QStringLiteral("Azimuth (deg.)");
    // A single space rather than nothing, so a horizon map still overwrites the message line.
    m.message = QStringLiteral(" ");
    m.headerTable = horizonHeaderTable(m);
}

} // namespace

MapLoad loadNoiseMap(std::string_view bytes) {
    MapLoad load;
    platform::NoiseMapParse parse = platform::parseNoiseMapFile(bytes);
    load.status = parse.status;
    load.detail = parse.error;
    if (parse.status == platform::NoiseMapStatus::KindNotANumber) {
        load.error = latin1(parse.error);
        if (bytes.empty()) load.error += QStringLiteral("\nthe file is empty");
        return load;
    }
    // Every other failure shares one message; detail keeps the parser's text in both cases.
    if (parse.status != platform::NoiseMapStatus::Ok) {
        load.error = mapErrorMessage();
        return load;
    }
    const platform::NoiseMapFile& f = parse.map;
    LoadedMap& m = load.map;
    m.kind = f.kind;
    m.kindValue = f.kindValue;
    m.converterOffsetMhz = f.converterOffsetMhz;
    m.modeValue = f.modeValue;
    m.label = latin1(f.label);
    m.startText = latin1(f.startText);
    m.stopText = latin1(f.stopText);
    m.frequencyMhz = f.headerNumbers[7];
    m.gainDb = f.headerNumbers[8];
    m.sampleRateMsps = f.headerNumbers[9];
    // A reading between -100 and 100 replaces both starting values on its own.
    m.readingMaximum = -100;
    m.readingMinimum = 100;
    // Any kind other than Scan is filled as a horizon map.
    if (f.kind == platform::NoiseMapKind::Scan) fillScan(m, f);
    else fillHorizon(m, f);
    // Widened only after the fill: readings -60 to -20 give z from -72 to -16.
    m.z = widenedRange(m.readingMinimum, m.readingMaximum);
    return load;
}

} // namespace terrazoom
