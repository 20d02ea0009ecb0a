#include "NoiseMapFile.h"

#include "FileIO.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::string_view LineEnd = "\r\n";

class Writer {
public:
    void text(std::string_view t) {
        // Refusing a line break keeps each value on exactly one line, so the reader's line count
        // matches the layout.
        if (t.find_first_of("\r\n") != std::string_view::npos)
            throw std::invalid_argument("a noise map file text cannot hold a line break");
        out_ += t;
        out_ += LineEnd;
    }
    void number(double v) {
        if (!std::isfinite(v)) throw std::invalid_argument("a noise map file number must be finite");
        text(FormatStreamReal(v));
    }
    void integer(long long v) { text(IntToStr(v)); }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Lines of the file in order; a line ends with LF, a CR before it is dropped;
// a last line without LF still counts. Past the end every line is missing.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        // A last line without an LF takes the rest of the input and leaves it empty.
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number_;
        return line;
    }

    // Lines still to come, counted without storing them.
    size_t remaining() const {
        if (rest_.empty()) return 0;
        size_t n = static_cast<size_t>(std::count(rest_.begin(), rest_.end(), '\n'));
        // Example: "a\nb" holds one LF and does not end with one, so it counts as two lines.
        return rest_.back() == '\n' ? n : n + 1;
    }

    int number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

struct Refusal {
    std::string why;
};

// A line as a message quotes it: at most as much as the original could read
// (49 characters), and readable in a message box: every byte that is no
// printable Latin-1 character (control characters, the NULs of UTF-16 text,
// the CRs of a file with CR-only line ends) shows as "?", so the quote stays
// on one line.
std::string quoted(std::string_view line) {
    constexpr size_t MaxQuoted = 49;
    std::string text(line.substr(0, MaxQuoted));
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) c = '?';
    }
    return "'" + text + "'";
}

std::string_view need(LineReader& lines) {
    auto line = lines.next();
    // The message names the last line read, the one after which the file stopped.
    if (!line) throw Refusal{"the file ends after line " + std::to_string(lines.number())};
    return *line;
}

float toSingle(std::string_view line, int lineNumber) {
    auto v = TryStrToFloat(line);
    if (v) {
        float f = static_cast<float>(*v);
        // A value beyond float range turns infinite when narrowed, so it is refused here as well.
        if (std::isfinite(f)) return f;
    }
    throw Refusal{"line " + std::to_string(lineNumber) + ": " + quoted(line) + " is not a number"};
}

// Readings and header numbers take "," as decimal mark too.
float swappedSingle(std::string_view line, int lineNumber) {
    std::string t(line);
    std::replace(t.begin(), t.end(), ',', '.');
    return toSingle(t, lineNumber);
}

float nextSingle(LineReader& lines) {
    const std::string_view line = need(lines);
    return toSingle(line, lines.number());
}

float nextSwappedSingle(LineReader& lines) {
    const std::string_view line = need(lines);
    return swappedSingle(line, lines.number());
}

int32_t positiveCount(std::string_view line, int lineNumber) {
    auto v = TryStrToInt(line);
    if (!v) throw Refusal{"line " + std::to_string(lineNumber) + ": " + quoted(line) + " is not a whole number"};
    // Zero and negative counts are refused, so N, A and E are each at least 1.
    if (*v < 1) throw Refusal{"line " + std::to_string(lineNumber) + ": a count of " + std::to_string(*v)};
    return *v;
}

constexpr size_t HeaderLines = 13;

void readHeader(LineReader& lines, NoiseMapFile& map) {
    map.label = std::string(need(lines));
    map.startText = std::string(need(lines));
    map.stopText = std::string(need(lines));
    // Three text lines and ten numbers make the 13 lines that HeaderLines stands for in the length
    // checks.
    for (float& n : map.headerNumbers) n = nextSwappedSingle(lines);
}

void readScan(LineReader& lines, NoiseMapFile& map) {
    map.kind = NoiseMapKind::Scan;
    map.readingCount = ScanReadingCount;
    map.azimuthCount = ScanGridSide;
    map.elevationCount = ScanGridSide;
    need(lines);
    need(lines);
    map.converterOffsetMhz = nextSingle(lines);
    map.modeValue = nextSingle(lines);
    // Counting first means the 25 readings and 13 header lines, 38 in all, must be present before
    // anything is reserved.
    if (lines.remaining() < ScanReadingCount + HeaderLines)
        throw Refusal{"the file ends before its " + std::to_string(ScanReadingCount) + " readings and header"};
    map.readings.reserve(ScanReadingCount);
    for (int k = 0; k < ScanReadingCount; ++k) map.readings.push_back(nextSwappedSingle(lines));
    readHeader(lines, map);
}

void readHorizon(std::string_view firstLine, LineReader& lines, NoiseMapFile& map) {
    map.kind = NoiseMapKind::Horizon;
    map.readingCount = positiveCount(firstLine, 1);
    map.azimuthCount = positiveCount(need(lines), 2);
    map.elevationCount = positiveCount(need(lines), 3);
    map.converterOffsetMhz = nextSingle(lines);
    map.modeValue = nextSingle(lines);
    const auto n = static_cast<size_t>(map.readingCount);
    if (lines.remaining() < n + HeaderLines)
        throw Refusal{"N = " + std::to_string(n) + " readings and the header need more lines than the file holds"};
    const long long places = static_cast<long long>(map.azimuthCount) * map.elevationCount;
    // Example: a 10 x 10 grid, 100 places, for 40 readings is refused, since 100 > 80.
    if (places > 2 * static_cast<long long>(n))
        throw Refusal{"a grid of " + std::to_string(map.azimuthCount) + " x " + std::to_string(map.elevationCount) +
                      " places for " + std::to_string(n) + " readings"};
    map.readings.reserve(n);
    for (size_t k = 0; k < n; ++k) map.readings.push_back(nextSwappedSingle(lines));
    readHeader(lines, map);
}

} // namespace

std::string noiseMapStamp(const QDateTime& local) {
    return local.toString(QStringLiteral("MMddyy_HHmm")).toStdString();
}

std::string noiseMapFileName(std::string_view label, std::string_view startStamp) {
    std::string name(label);
    name += '_';
    name += startStamp;
    name += ".nsm";
    return name;
}

std::string encodeNoiseScanFile(const NoiseScanFileValues& v) {
    Writer w;
    w.text("0.0");
    w.text("0.0");
    w.text("0.0");
    w.number(v.loConverterMhz);
    w.text(v.azimuthCorrectionOn ? "1" : "0");
    for (double r : v.readingsDb) w.number(r);
    w.text(v.label);
    w.text(v.startStamp);
    w.text(v.endStamp);
    // These seven numbers, plus the frequency, gain and sample rate below, make the ten header
    // numbers that readHeader expects.
    for (double n : {v.stepDeg, v.centreAzimuthDeg, v.centreElevationDeg, v.maxNoiseAzimuthDeg, v.maxNoiseElevationDeg,
                     v.maxNoiseDb, v.minNoiseDb})
        w.number(n);
    w.integer(v.receiverFrequencyMhz);
    w.number(v.gainDb);
    w.number(v.sampleRateMsps);
    return w.take();
}

std::string encodeNoiseHorizonFile(const NoiseHorizonFileValues& v) {
    if (v.readingsDb.empty() || v.azimuthCount < 1 || v.elevationCount < 1)
        throw std::invalid_argument("a noise horizon file needs readings and counts of 1 or more");
    Writer w;
    w.integer(static_cast<long long>(v.readingsDb.size()));
    w.integer(v.azimuthCount);
    w.integer(v.elevationCount);
    w.number(v.loConverterMhz);
    w.integer(v.onTheFly ? HorizonModeOnTheFly : HorizonModeStepByStep);
    for (double r : v.readingsDb) w.number(r);
    w.text(v.label);
    w.text(v.startStamp);
    w.text(v.endStamp);
    for (double n : {v.stepDeg, v.azimuthMinDeg, v.azimuthMaxDeg, v.elevationMinDeg, v.elevationMaxDeg})
        w.number(n);
    // Two fillers stand in the places of a scan's highest and lowest noise, which keeps the header
    // at ten numbers.
    w.integer(HorizonHeaderFiller);
    w.integer(HorizonHeaderFiller);
    w.integer(v.receiverFrequencyMhz);
    w.number(v.gainDb);
    w.number(v.sampleRateMsps);
    return w.take();
}

void writeNoiseScanFile(const std::string& path, const NoiseScanFileValues& values) {
    // Encoding happens before replaceFileContents is called, so an invalid_argument leaves the old
    // file untouched.
    replaceFileContents(path, encodeNoiseScanFile(values));
}

void writeNoiseHorizonFile(const std::string& path, const NoiseHorizonFileValues& values) {
    replaceFileContents(path, encodeNoiseHorizonFile(values));
}

NoiseMapParse parseNoiseMapFile(std::string_view bytes) {
    NoiseMapParse parse;
    LineReader lines(bytes);
    // A file with no lines yields an empty first line, which goes through the same check.
    const std::string_view first = lines.next().value_or(std::string_view());
    const auto kind = TryStrToFloat(first);
    if (!kind) {
        parse.status = NoiseMapStatus::KindNotANumber;
        parse.error = quoted(first) + " is not a valid floating point value";
        return parse;
    }
    try {
        NoiseMapFile& map = parse.map;
        map.kindValue = static_cast<float>(*kind);
        if (!std::isfinite(map.kindValue)) throw Refusal{"line 1: " + quoted(first) + " is not a number"};
        if (map.kindValue == 0.0f) readScan(lines, map);
        else readHorizon(first, lines, map);
    } catch (const Refusal& refusal) {
        // Resetting drops any readings already read, so the map stays empty unless the parse is
        // Ok.
        parse = NoiseMapParse{};
        parse.status = NoiseMapStatus::Malformed;
        parse.error = refusal.why;
    }
    return parse;
}

} // namespace platform
