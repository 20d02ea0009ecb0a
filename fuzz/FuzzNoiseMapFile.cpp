// A noise map file (".nsm") from another station or edited by hand: the
// viewer takes it whole or refuses it. An accepted file holds as many
// readings as its counts say, and writing its values with the station's
// encoder reads back to the same map, within the text's 6 digits.
#include "FuzzCheck.h"

#include "platform/core/NoiseMapFile.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace platform;

namespace {

// The encoder writes 6 significant digits; single precision holds them.
bool near(float a, float b) {
    if (a == b) return true;
    return std::fabs(double(a) - double(b)) <= 1e-5 * std::fmax(std::fabs(double(a)), std::fabs(double(b))) + 1e-37;
}

// Whole numbers in int32 range go into the receiver frequency field.
bool wholeInt32(float v) { return std::trunc(v) == v && v >= -2147483648.0f && v < 2147483648.0f; }

std::string reencode(const NoiseMapFile& m) {
    if (m.kind == NoiseMapKind::Scan) {
        NoiseScanFileValues v;
        v.loConverterMhz = m.converterOffsetMhz;
        v.azimuthCorrectionOn = m.modeValue == 1.0f;
        for (int k = 0; k < ScanReadingCount; ++k) v.readingsDb[static_cast<size_t>(k)] = m.readings[static_cast<size_t>(k)];
        v.label = m.label;
        v.startStamp = m.startText;
        v.endStamp = m.stopText;
        const auto& h = m.headerNumbers;
        v.stepDeg = h[0];
        v.centreAzimuthDeg = h[1];
        v.centreElevationDeg = h[2];
        v.maxNoiseAzimuthDeg = h[3];
        v.maxNoiseElevationDeg = h[4];
        v.maxNoiseDb = h[5];
        v.minNoiseDb = h[6];
        v.receiverFrequencyMhz = wholeInt32(h[7]) ? static_cast<int32_t>(h[7]) : 0;
        v.gainDb = h[8];
        v.sampleRateMsps = h[9];
        return encodeNoiseScanFile(v);
    }
    NoiseHorizonFileValues v;
    v.azimuthCount = m.azimuthCount;
    v.elevationCount = m.elevationCount;
    v.loConverterMhz = m.converterOffsetMhz;
    v.onTheFly = m.modeValue == float(HorizonModeOnTheFly);
    v.readingsDb.assign(m.readings.begin(), m.readings.end());
    v.label = m.label;
    v.startStamp = m.startText;
    v.endStamp = m.stopText;
    const auto& h = m.headerNumbers;
    v.stepDeg = h[0];
    v.azimuthMinDeg = h[1];
    v.azimuthMaxDeg = h[2];
    v.elevationMinDeg = h[3];
    v.elevationMaxDeg = h[4];
    v.receiverFrequencyMhz = wholeInt32(h[7]) ? static_cast<int32_t>(h[7]) : 0;
    v.gainDb = h[8];
    v.sampleRateMsps = h[9];
    return encodeNoiseHorizonFile(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const NoiseMapParse parse = parseNoiseMapFile(bytes);
    const NoiseMapFile& m = parse.map;
    if (parse.status != NoiseMapStatus::Ok) {
        FUZZ_CHECK(!parse.error.empty());
        FUZZ_CHECK(m.readings.empty() && m.label.empty() && m.readingCount == 0);
        return 0;
    }
    FUZZ_CHECK(m.readings.size() == static_cast<size_t>(m.readingCount));
    FUZZ_CHECK(std::isfinite(m.converterOffsetMhz) && std::isfinite(m.modeValue));
    for (float r : m.readings) FUZZ_CHECK(std::isfinite(r));
    for (float h : m.headerNumbers) FUZZ_CHECK(std::isfinite(h));
    if (m.kind == NoiseMapKind::Scan) {
        FUZZ_CHECK(m.kindValue == 0.0f);
        FUZZ_CHECK(m.readingCount == ScanReadingCount && m.azimuthCount == ScanGridSide &&
                   m.elevationCount == ScanGridSide);
    } else {
        FUZZ_CHECK(m.kindValue != 0.0f);
        FUZZ_CHECK(m.readingCount >= 1 && m.azimuthCount >= 1 && m.elevationCount >= 1);
        FUZZ_CHECK(static_cast<long long>(m.azimuthCount) * m.elevationCount <= 2LL * m.readingCount);
        // Every reading stands on a line of its own.
        FUZZ_CHECK(static_cast<size_t>(m.readingCount) <= size);
    }

    std::string again;
    try {
        again = reencode(m);
    } catch (const std::invalid_argument&) {
        // A text with a line break the reader kept (a lone CR) cannot be written.
        const auto hasBreak = [](const std::string& t) { return t.find_first_of("\r\n") != std::string::npos; };
        FUZZ_CHECK(hasBreak(m.label) || hasBreak(m.startText) || hasBreak(m.stopText));
        return 0;
    }
    const NoiseMapParse back = parseNoiseMapFile(again);
    FUZZ_CHECK(back.status == NoiseMapStatus::Ok);
    const NoiseMapFile& b = back.map;
    FUZZ_CHECK(b.kind == m.kind);
    FUZZ_CHECK(b.readingCount == m.readingCount && b.azimuthCount == m.azimuthCount &&
               b.elevationCount == m.elevationCount);
    FUZZ_CHECK(b.label == m.label && b.startText == m.startText && b.stopText == m.stopText);
    FUZZ_CHECK(near(b.converterOffsetMhz, m.converterOffsetMhz));
    for (size_t k = 0; k < m.readings.size(); ++k) FUZZ_CHECK(near(b.readings[k], m.readings[k]));
    for (size_t k = 0; k < m.headerNumbers.size(); ++k) {
        const bool filler = m.kind == NoiseMapKind::Horizon && (k == 5 || k == 6);
        if (filler) FUZZ_CHECK(b.headerNumbers[k] == float(HorizonHeaderFiller));
        else if (k == 7 && !wholeInt32(m.headerNumbers[k])) FUZZ_CHECK(b.headerNumbers[k] == 0.0f);
        else if (k == 7) FUZZ_CHECK(b.headerNumbers[k] == m.headerNumbers[k]);
        else FUZZ_CHECK(near(b.headerNumbers[k], m.headerNumbers[k]));
    }
    return 0;
}
