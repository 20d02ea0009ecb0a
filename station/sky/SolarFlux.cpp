/*
 * Reads the solar radio flux list from raw bytes into a SolarFluxList and refuses the whole list
 * at its first fault. It then picks the observatory column with the fewest negative readings.
 * Through that column's positive whole-sfu readings it fits a natural cubic spline against the
 * fixed row frequencies. computeSunNoise calls bestSolarFluxSet itself, so callers pass only a
 * parsed list. The spline value at the receiving frequency, converted to Jy, feeds yFactorDb.
 */
#include "SolarFlux.h"

#include "platform/core/NaturalCubicSpline.h"
#include "platform/core/NumberFormat.h"
#include "station/sky/RxChain.h"

#include <cmath>
#include <vector>

namespace station {

namespace {

constexpr int FirstHeadingLine = 11;
constexpr int GridHeadingLine = 27;
constexpr int FirstRowLine = 28;
// Line numbers are 1-based, as the line() lambda maps them; 36 is both the last row and the number
// of lines read.
constexpr int LastRowLine = FirstRowLine + SolarFluxRows - 1; // 36
constexpr size_t LineLimit = 99;
constexpr size_t HeadingLineLimit = 199;
// The heading slices step by 10, except that the fourth starts at 39.
constexpr size_t HeadingSliceStarts[10] = {8, 18, 28, 39, 49, 59, 69, 79, 89, 99};
constexpr size_t HeadingSliceLength = 11;
constexpr size_t FirstFieldStart = 8;
constexpr size_t FieldLength = 10;

// Up to `length` characters from `start`; empty when the line is shorter.
std::string slice(std::string_view line, size_t start, size_t length) {
    if (start >= line.size()) return {};
    return std::string(line.substr(start, length));
}

std::string lineRefusal(int number, const std::string& why) {
    return "line " + std::to_string(number) + " " + why;
}

} // namespace

SolarFluxParse parseSolarFluxList(std::string_view bytes) {
    SolarFluxParse out;
    if (bytes.size() > SolarFluxListMaxBytes) {
        out.error = "the file is larger than " + std::to_string(SolarFluxListMaxBytes) + " bytes";
        return out;
    }
    // The first 36 lines, without their line ends.
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Reading stops after 36 lines, so later text is neither split nor checked. A last line
    // without LF still counts.
    while (start < bytes.size() && lines.size() < static_cast<size_t>(LastRowLine)) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        // Only one trailing CR is removed; a CR elsewhere stays in the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    // A file of 35 lines is refused with a message that names its count.
    if (lines.size() < static_cast<size_t>(LastRowLine)) {
        out.error = "the file has " + std::to_string(lines.size()) + " lines, fewer than " +
                    std::to_string(LastRowLine);
        return out;
    }
    auto line = [&](int number) { return lines[static_cast<size_t>(number - 1)]; };
    for (int n = FirstHeadingLine; n <= LastRowLine; ++n) {
        const size_t limit = n == FirstHeadingLine ? HeadingLineLimit : LineLimit;
        if (line(n).size() > limit)
            out.error = lineRefusal(n, "is longer than " + std::to_string(limit) + " characters");
        else if (line(n).find('\0') != std::string_view::npos)
            out.error = lineRefusal(n, "holds a zero byte");
        if (!out.error.empty()) return out;
    }

    SolarFluxList list;
    // slice tolerates short lines and yields empty text instead of throwing.
    list.gridHeading = slice(line(GridHeadingLine), 0, 20);
    for (size_t i = 0; i < 10; ++i) {
        // Each slice is 11 characters and most starts step by 10, so neighbouring slices share one
        // character. Slice 0 covers 8..18 and slice 1 covers 18..28. Slice 2 (28..38) and slice 3
        // (from 39) do not touch.
        list.observatories[i] = slice(line(FirstHeadingLine), HeadingSliceStarts[i], HeadingSliceLength);
        list.times[i] = slice(line(FirstHeadingLine + 1), HeadingSliceStarts[i], HeadingSliceLength);
    }
    for (int row = 0; row < SolarFluxRows; ++row) {
        const int number = FirstRowLine + row;
        const std::string_view text = line(number);
        list.rowLabels[static_cast<size_t>(row)] = slice(text, 1, 10);
        for (int col = 0; col < SolarFluxColumns; ++col) {
            // Column c starts at 8 + 10c; column 6 covers characters 68..77.
            const size_t at = FirstFieldStart + FieldLength * static_cast<size_t>(col);
            const std::string field = slice(text, at, FieldLength);
            const std::optional<double> value = platform::TryStrToFloat(field);
            const float single = value ? static_cast<float>(*value) : 0.0f;
            // The float check refuses values that are finite as double but overflow single
            // precision, such as 1e39.
            if (!value || !std::isfinite(single)) {
                out.error = lineRefusal(number, "reading " + std::to_string(col + 1) + " '" + field +
                                                    "' is not a valid floating point value");
                return out;
            }
            list.fieldTexts[static_cast<size_t>(row)][static_cast<size_t>(col)] = field;
            list.fluxSfu[static_cast<size_t>(row)][static_cast<size_t>(col)] = single;
        }
    }
    out.list = std::move(list);
    return out;
}

int bestSolarFluxSet(const SolarFluxList& list) {
    int best = 0;
    int bestMissing = SolarFluxRows;
    for (int col = 0; col < SolarFluxColumns; ++col) {
        int missing = 0;
        for (int row = 0; row < SolarFluxRows; ++row)
            if (list.fluxSfu[static_cast<size_t>(row)][static_cast<size_t>(col)] < 0) ++missing;
        // The comparison is strict, so a tie keeps the lower column. Because bestMissing starts at
        // 9, a column missing all 9 readings never wins. Missing counts 2, 1, 1 pick column 1.
        if (missing < bestMissing) {
            bestMissing = missing;
            best = col;
        }
    }
    return best;
}

SunNoise computeSunNoise(const SolarFluxList& list, double rxFrequencyMhz, double effectiveApertureM2,
                         double systemNoiseTempK) {
    SunNoise sun;
    sun.bestSet = bestSolarFluxSet(list);
    std::vector<double> xs, ys;
    bool allMissing = true;
    for (int row = 0; row < SolarFluxRows; ++row) {
        const float reading = list.fluxSfu[static_cast<size_t>(row)][static_cast<size_t>(sun.bestSet)];
        // Readings are whole sfu; the fraction is cut off toward zero.
        const double whole = std::trunc(double(reading));
        sun.bestSetWhole[static_cast<size_t>(row)] =
            whole > 2e9 ? 2000000000 : (whole < -2e9 ? -2000000000 : static_cast<int>(whole));
        // Only an exact -1 counts as missing here. A row of -2 clears allMissing, contributes no
        // point and ends as TooFewPoints.
        if (sun.bestSetWhole[static_cast<size_t>(row)] != -1) allMissing = false;
        // xs stays ascending because rows are visited in the table's increasing frequency order,
        // as the spline needs.
        if (whole > 0) {
            xs.push_back(SolarFluxFrequenciesMhz[static_cast<size_t>(row)]);
            ys.push_back(whole);
        }
    }
    sun.pointCount = static_cast<int>(xs.size());
    // fewReadings is set before the early returns, so every outcome reports it.
    sun.fewReadings = sun.pointCount < 5;
    if (allMissing) {
        sun.outcome = SunNoiseOutcome::NoReadings;
        return sun;
    }
    if (sun.pointCount < 2) {
        sun.outcome = SunNoiseOutcome::TooFewPoints;
        return sun;
    }
    const platform::NaturalCubicSpline spline(xs, ys);
    sun.fluxSfu = spline(rxFrequencyMhz);
    // 1 sfu = 1e-22 W m^-2 Hz^-1 = 10000 Jy
    sun.fluxJy = sun.fluxSfu * 10000;
    // Far below the lowest list frequency the continuation can fall under 0,
    // which is no flux at all; no noise rise is made of it.
    if (!(sun.fluxSfu > 0)) {
        sun.outcome = SunNoiseOutcome::NoFlux;
        return sun;
    }
    sun.yFactorDb = yFactorDb(sun.fluxJy, effectiveApertureM2, systemNoiseTempK);
    return sun;
}

} // namespace station
