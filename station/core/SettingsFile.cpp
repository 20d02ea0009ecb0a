/*
 * Reads and writes the settings file through one table, with one entry per value line in file
 * order; each entry holds a character limit, a reader and a writer. parseSettings and
 * encodeSettings both walk that table, so the order in which lines are read always matches the
 * order in which they are written. normaliseSettings then brings parsed values into the ranges the
 * windows accept. locationLinesOf and encodeSettings carry the location section through unchanged
 * after the marker.
 */
#include "SettingsFile.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "station/measurement/NoiseMeter.h"
#include "station/measurement/PlotRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace station {

namespace {

using S = StationSettings;
using Reader = std::function<void(S&, const std::string&)>;
using Writer = std::function<std::string(const S&)>;

// One value line: its reader converts the cut text into a member, and its writer turns the member
// back into the line's text.
struct Line {
    int limit; // characters kept of the line
    Reader read;
    Writer write;
};

constexpr int Short = 19;
constexpr int Long = 199;

// Converts as a real and truncates toward zero: "12.9" gives 12 and "-3.7" gives -3. A value
// beyond the int32 range, such as "3e9", throws EConvertError with the class library's message.
int32_t realTruncated(const std::string& text) {
    double v = platform::StrToFloat(text);
    double t = std::trunc(v);
    if (t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max())
        throw platform::EConvertError("'" + text + "' is not a valid floating point value");
    return static_cast<int32_t>(t);
}

// A text that cannot be stored is written as the value without a file.
std::string storable(const std::string& text, const std::string& fallback) {
    return isStorableSettingsText(text) ? text : fallback;
}

// Takes a pointer to a string member; when the value is not storable, the writer falls back to the
// same member of a default-constructed StationSettings.
Line text(int limit, std::string S::*m) {
    return {limit, [m](S& s, const std::string& t) { s.*m = t; },
            [m](const S& s) { return storable(s.*m, S{}.*m); }};
}
// Reads with StrToInt, so a text such as "12.5" that is not an integer throws.
Line integer(int limit, int32_t S::*m) {
    return {limit, [m](S& s, const std::string& t) { s.*m = platform::StrToInt(t); },
            [m](const S& s) { return std::to_string(s.*m); }};
}
// Saved as an integer, read through the real conversion and truncated.
Line truncated(int32_t S::*m) {
    // The limit is always 199 characters.
    return {Long, [m](S& s, const std::string& t) { s.*m = realTruncated(t); },
            [m](const S& s) { return std::to_string(s.*m); }};
}
// Written with FormatStreamReal, which gives the 6 significant digits the file uses.
Line real(int limit, double S::*m) {
    return {limit, [m](S& s, const std::string& t) { s.*m = platform::StrToFloat(t); },
            [m](const S& s) { return platform::FormatStreamReal(s.*m); }};
}

// Lines 2 to 106 in file order.
std::vector<Line> valueLines() {
    // The push order here is the file format: inserting, removing or reordering an entry shifts
    // every later line, and the total must stay at 105 lines so that it matches
    // SettingsValueLines, which counts the header too.
    std::vector<Line> l;
    l.push_back(text(Short, &S::LocationName));
    l.push_back(real(Short, &S::Latitude));
    l.push_back(real(Short, &S::Longitude));
    l.push_back(real(Long, &S::LatitudeDeg));
    l.push_back(real(Long, &S::LatitudeMin));
    l.push_back(real(Long, &S::LatitudeSec));
    l.push_back(text(Long, &S::LatitudeHemisphere));
    l.push_back(real(Long, &S::LongitudeDeg));
    l.push_back(real(Long, &S::LongitudeMin));
    l.push_back(real(Long, &S::LongitudeSec));
    l.push_back(text(Long, &S::LongitudeHemisphere));
    l.push_back(text(Long, &S::QraLocator));
    l.push_back(integer(Short, &S::GainPosition));
    // The unsigned sample rate is read through StrToInt and then cast: "-1" becomes 4294967295,
    // which normaliseSettings reads back as -1 and brings to 300000.
    l.push_back({Short, [](S& s, const std::string& t) { s.SampleRate = static_cast<uint32_t>(platform::StrToInt(t)); },
                 [](const S& s) { return std::to_string(s.SampleRate); }});
    l.push_back(integer(Short, &S::CenterFrequency));
    l.push_back(integer(Short, &S::FrequencyPosition));
    l.push_back(integer(Short, &S::MovingAverageLength));
    l.push_back(integer(Short, &S::SampleRateIndex));
    l.push_back(integer(Short, &S::MovingAverageIndex));
    l.push_back(integer(Short, &S::TimeStampIndex));
    l.push_back(text(Long, &S::DataDir));
    for (int32_t S::*m : {&S::MainTop, &S::MainLeft, &S::PlotWindowTopPx, &S::PlotWindowLeftPx, &S::PlotSpeedPosition,
                          &S::YMaxIndex, &S::YMinIndex, &S::ScanWindowTopPx, &S::ScanWindowLeftPx, &S::RevisionHistoryWindowTopPx, &S::RevisionHistoryWindowLeftPx,
                          &S::BandExplorerWindowTopPx, &S::BandExplorerWindowLeftPx, &S::MeterWindowTopPx, &S::MeterWindowLeftPx, &S::MeterScaleIndex,
                          &S::LocationWindowTopPx, &S::LocationWindowLeftPx, &S::SkyExplorerWindowTopPx, &S::SkyExplorerWindowLeftPx, &S::NoiseHorizonWindowTopPx,
                          &S::NoiseHorizonWindowLeftPx, &S::ReceiveChainWindowTopPx, &S::ReceiveChainWindowLeftPx, &S::NoisePredictionWindowTopPx, &S::NoisePredictionWindowLeftPx})
        l.push_back(integer(Long, m));
    for (size_t p = 0; p < 3; ++p) {
        l.push_back({Long, [p](S& s, const std::string& t) { s.Presets[p].Name = t; },
                     [p](const S& s) { return storable(s.Presets[p].Name, PresetSettings{}.Name); }});
        l.push_back({Long, [p](S& s, const std::string& t) { s.Presets[p].Enabled = platform::StrToInt(t); },
                     [p](const S& s) { return std::to_string(s.Presets[p].Enabled); }});
        l.push_back({Long, [p](S& s, const std::string& t) { s.Presets[p].Azimuth = platform::StrToFloat(t); },
                     [p](const S& s) { return platform::FormatStreamReal(s.Presets[p].Azimuth); }});
        l.push_back({Long, [p](S& s, const std::string& t) { s.Presets[p].Elevation = platform::StrToFloat(t); },
                     [p](const S& s) { return platform::FormatStreamReal(s.Presets[p].Elevation); }});
    }
    for (int32_t S::*m : {&S::ScanAzMinIndex, &S::ScanAzMaxIndex, &S::ScanElMinIndex, &S::ScanElMaxIndex})
        l.push_back(truncated(m));
    l.push_back(real(Long, &S::HorizonAzMin));
    l.push_back(truncated(&S::HorizonAzMinIndex));
    l.push_back(real(Long, &S::HorizonAzMax));
    l.push_back(truncated(&S::HorizonAzMaxIndex));
    l.push_back(real(Long, &S::HorizonElMin));
    l.push_back(truncated(&S::HorizonElMinIndex));
    l.push_back(real(Long, &S::HorizonElMax));
    l.push_back(truncated(&S::HorizonElMaxIndex));
    l.push_back(truncated(&S::HorizonDampingMs));
    l.push_back(truncated(&S::HorizonDampingIndex));
    l.push_back(real(Long, &S::HorizonStep));
    l.push_back(truncated(&S::HorizonAccuracyIndex));
    l.push_back(real(Long, &S::HorizonAccuracy));
    // Line 78 is reserved: an integer that is read and dropped.
    l.push_back({Long, [](S&, const std::string& t) { platform::StrToInt(t); },
                 [](const S&) { return std::string("8888888"); }});
    l.push_back(truncated(&S::ScanAccuracyIndex));
    l.push_back(real(Long, &S::ScanAccuracy));
    l.push_back(truncated(&S::ScanDampingIndex));
    l.push_back(truncated(&S::ScanDampingMs));
    l.push_back(truncated(&S::ScanStepIndex));
    l.push_back(real(Long, &S::ScanStep));
    for (int32_t S::*m : {&S::LoFrequencyMhz, &S::MainWindowSizeSteps, &S::MeterWindowSizeSteps, &S::PlotWindowSizeSteps,
                          &S::ScanWindowSizeSteps, &S::BandExplorerWindowSizeSteps, &S::LocationWindowSizeSteps, &S::SkyExplorerWindowSizeSteps,
                          &S::NoiseHorizonWindowSizeSteps, &S::SpareSizeSteps, &S::NoisePredictionWindowSizeSteps})
        l.push_back(truncated(m));
    for (double S::*m : {&S::DishDiameter, &S::DishEfficiency, &S::RxFrequency, &S::LossBeforeLna,
                         &S::LnaNoiseFigure, &S::LnaGain, &S::LossAfterLna, &S::ReceiverNoiseFigure, &S::TSky,
                         &S::TSpillover, &S::Bandwidth})
        l.push_back(real(Long, m));
    return l;
}

const std::vector<Line>& table() {
    // Built once, on the first call, as a function-local static.
    static const std::vector<Line> lines = valueLines();
    return lines;
}

// Returns the allowed value closest to value. The strict < keeps the earlier entry on a tie: 76
// lies 25 from both 51 and 101 in MovingAverageLengths and gives 51. The array must hold at least
// one value.
template <typename T, size_t N>
T nearestOf(const std::array<T, N>& allowed, double value) {
    T best = allowed[0];
    for (T a : allowed)
        if (std::fabs(static_cast<double>(a) - value) < std::fabs(static_cast<double>(best) - value)) best = a;
    return best;
}

} // namespace

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        size_t contentEnd = end;
        // A CR is stripped only when a LF follows it, so a CR at the very end of a file without a
        // line break stays in the last line.
        if (nl != std::string_view::npos && contentEnd > start && bytes[contentEnd - 1] == '\r') --contentEnd;
        lines.emplace_back(bytes.substr(start, contentEnd - start));
        // A file ending in LF stops here through the loop test instead, so "a\r\nb" and
        // "a\r\nb\r\n" both give {"a", "b"}.
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool hasValidHeader(const std::vector<std::string>& lines) { return !lines.empty() && lines[0] == SettingsHeader; }

StationSettings parseSettings(const std::vector<std::string>& lines) {
    StationSettings s;
    const auto& t = table();
    for (size_t i = 0; i < t.size(); ++i) {
        // Table entry i is file line i + 2, at index i + 1 in lines, because index 0 holds the
        // header.
        const size_t lineIndex = i + 1; // line 2 of the file
        // A short file leaves its missing lines empty, and each of those is read as an empty text.
        std::string value = lineIndex < lines.size() ? lines[lineIndex] : std::string();
        // The text is cut before it is converted, so a long line is converted only up to its
        // limit.
        if (value.size() > static_cast<size_t>(t[i].limit)) value.resize(static_cast<size_t>(t[i].limit));
        // A reader that throws ends the parse, and no settings are returned.
        t[i].read(s, value);
    }
    return s;
}

bool isStorableSettingsText(std::string_view text) {
    return text != LocationsMarker && text.find('\n') == std::string_view::npos;
}

void normaliseSettings(StationSettings& s) {
    // A default-constructed StationSettings supplies the fallback text for each value that cannot
    // be stored.
    static const StationSettings none;
    for (std::string S::*m : {&S::LocationName, &S::LatitudeHemisphere, &S::LongitudeHemisphere, &S::QraLocator,
                              &S::DataDir})
        if (!isStorableSettingsText(s.*m)) s.*m = none.*m;
    for (PresetSettings& p : s.Presets)
        if (!isStorableSettingsText(p.Name)) p.Name = PresetSettings{}.Name;
    s.MovingAverageLength = nearestOf(MovingAverageLengths, s.MovingAverageLength);
    // The sample rate goes through int32_t, so a value read from "-1" counts as -1 and comes out
    // as 300000.
    s.SampleRate = nearestOf(SampleRates, static_cast<double>(static_cast<int32_t>(s.SampleRate)));
    static constexpr std::array<double, 6> horizonSteps{1, 2, 3, 4, 5, 10};
    s.HorizonStep = nearestOf(horizonSteps, s.HorizonStep);
    // SpareSizeSteps is read and written but not clamped.
    auto clampLevel = [](int32_t& level, int32_t lo, int32_t hi) { level = std::clamp(level, lo, hi); };
    clampLevel(s.MainWindowSizeSteps, 0, 2);
    clampLevel(s.MeterWindowSizeSteps, -3, 3);
    clampLevel(s.PlotWindowSizeSteps, 0, 2);
    clampLevel(s.ScanWindowSizeSteps, 0, 2);
    clampLevel(s.BandExplorerWindowSizeSteps, 0, 1);
    clampLevel(s.LocationWindowSizeSteps, 0, 2);
    clampLevel(s.SkyExplorerWindowSizeSteps, 0, 1);
    clampLevel(s.NoiseHorizonWindowSizeSteps, 0, 1);
    clampLevel(s.NoisePredictionWindowSizeSteps, 0, 2);
    // Items and slider positions that the controls cannot show.
    auto clampItem = [](int32_t& index, size_t items) { index = std::clamp(index, 0, static_cast<int32_t>(items) - 1); };
    // Each index ends between 0 and the item count minus 1: a SampleRateIndex of 5 becomes 2.
    clampItem(s.SampleRateIndex, SampleRates.size());
    clampItem(s.MovingAverageIndex, MovingAverageLengths.size());
    clampItem(s.TimeStampIndex, TimeStampChoiceMinutes.size());
    clampItem(s.YMaxIndex, YMaxChoices().size());
    clampItem(s.YMinIndex, YMinChoices().size());
    clampItem(s.MeterScaleIndex, MeterScaleChoices().size());
    s.PlotSpeedPosition = std::clamp(s.PlotSpeedPosition, PlotSpeedMinPosition, PlotSpeedMaxPosition);
}

std::vector<std::string> locationLinesOf(const std::vector<std::string>& lines) {
    // The section starts after the value lines: a value line that happens to
    // read "SARVENHOLT LOCATIONS" is a value, not the start of the section.
    if (lines.size() <= static_cast<size_t>(SettingsValueLines)) return {};
    // The search starts at index SettingsValueLines, the first line after the value lines. Only
    // the first marker found there counts; any later marker is passed on as a location line.
    auto marker = std::find(lines.begin() + SettingsValueLines, lines.end(), std::string(LocationsMarker));
    if (marker == lines.end()) return {};
    // Every line after the marker is returned, including empty ones.
    return std::vector<std::string>(marker + 1, lines.end());
}

std::string encodeSettings(const StationSettings& s, const std::vector<std::string>& locationLines) {
    std::string out;
    // Every line ends with CR LF, the last one included.
    auto put = [&out](const std::string& line) {
        out += line;
        out += "\r\n";
    };
    put(SettingsHeader);
    // Uses the same table as parseSettings, so the lines come out in the order in which they are
    // read back.
    for (const Line& l : table()) put(l.write(s));
    // The marker is always written, even when there are no location lines.
    put(LocationsMarker);
    for (const std::string& line : locationLines) put(line);
    return out;
}

} // namespace station
