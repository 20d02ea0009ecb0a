// The noise map file codecs against golden files written from the layout by
// data/make_noise_map_golden.py.
#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "platform/core/NoiseMapFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace platform;

namespace {

// Throws so that a missing fixture fails the test loudly instead of comparing against nothing.
std::string golden(const char* name) {
    auto bytes = readFileBytes(std::string(SV_TEST_DATA_DIR) + "/" + name);
    if (!bytes) throw std::runtime_error(std::string("missing fixture ") + name);
    return *bytes;
}

// The values make_noise_map_golden.py wrote.
NoiseScanFileValues goldenScan() {
    NoiseScanFileValues v;
    v.loConverterMhz = 0;
    v.azimuthCorrectionOn = false;
    // 25 readings make the 5 x 5 raster the reader reports. Long fractions, -0.0001 and 1234567.0
    // test the number format: -61.23456789 reads back as -61.2346 and 1234567 as 1.23457e6.
    v.readingsDb = {-61.23456789, -60.5,  -59.0,  -58.75,   -61.0,      -57.125, -52.0,    -50.333333, -55.5,
                    -60.0,        -56.0,  -49.0,  -43.21,   -51.0,      -59.9999999, -58.0, -54.0,     -47.5,
                    -53.0,        -61.5,  -62.0,  23.45678, -58.0,      -0.0001, 1234567.0};
    v.label = "Sun";
    v.startStamp = "031224_0905";
    v.endStamp = "031224_0912";
    v.stepDeg = 5.0;
    v.centreAzimuthDeg = 180;
    v.centreElevationDeg = 45;
    v.maxNoiseAzimuthDeg = 180;
    v.maxNoiseElevationDeg = 45;
    v.maxNoiseDb = -43.21;
    v.minNoiseDb = -62.0;
    v.receiverFrequencyMhz = 1296;
    // Gives 49.5 and 2.4, the last two header numbers the read test expects.
    v.gainDb = 99 / 2.0;
    v.sampleRateMsps = 2400000 / 1e6;
    return v;
}

NoiseHorizonFileValues goldenHorizon() {
    NoiseHorizonFileValues v;
    v.azimuthCount = 4;
    v.elevationCount = 3;
    v.loConverterMhz = 100.5;
    v.onTheFly = true;
    // 4 x 3 = 12 readings: k = 1 gives -40.123456, read back as -40.1235; k = 11 gives -41.358016,
    // read back as -41.358.
    for (int k = 0; k < 12; ++k) v.readingsDb.push_back(-40.0 - 0.123456 * k);
    // The label holds a byte above 0x7F, which the read test expects back unchanged.
    v.label = "Gr\xfcnwald roof";
    v.startStamp = "031224_0905";
    v.endStamp = "031224_1010";
    v.stepDeg = 10;
    v.azimuthMinDeg = 0;
    v.azimuthMaxDeg = 30;
    v.elevationMinDeg = 0;
    v.elevationMaxDeg = 20;
    v.receiverFrequencyMhz = 1420;
    v.gainDb = 20;
    v.sampleRateMsps = 2.4;
    return v;
}

} // namespace

TEST(NoiseMapFile, ScanWriterMatchesTheGoldenFile) {
    // The encoded text must equal the golden file byte for byte, line ends included.
    EXPECT_EQ(encodeNoiseScanFile(goldenScan()), golden("scan_golden.nsm"));
}

TEST(NoiseMapFile, HorizonWriterMatchesTheGoldenFile) {
    EXPECT_EQ(encodeNoiseHorizonFile(goldenHorizon()), golden("horizon_golden.nsm"));
}

TEST(NoiseMapFile, ScanWriterMarksTheAzimuthCorrectionAndTheRasterPlaces) {
    NoiseScanFileValues v = goldenScan();
    v.azimuthCorrectionOn = true;
    v.readingsDb = {};
    v.readingsDb[scanRasterIndex(0, 0)] = 7; // the centre point is line 18
    v.readingsDb[scanRasterIndex(-2, -2)] = 1;
    v.readingsDb[scanRasterIndex(2, 2)] = 2;
    const std::string text = encodeNoiseScanFile(v);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[4], "1");
    EXPECT_EQ(lines[17], "7");
    EXPECT_EQ(lines[5], "1");
    EXPECT_EQ(lines[29], "2");
}

TEST(NoiseMapFile, StampAndFileName) {
    const QDateTime at(QDate(2024, 3, 12), QTime(9, 5, 41));
    // The stamp is month, day and two-digit year, then hour and minute, with the seconds dropped:
    // 12 March 2024 09:05:41 gives 031224_0905.
    EXPECT_EQ(noiseMapStamp(at), "031224_0905");
    EXPECT_EQ(noiseMapFileName("Sun", noiseMapStamp(at)), "Sun_031224_0905.nsm");
    // An empty label still leaves the underscore before the stamp.
    EXPECT_EQ(noiseMapFileName("", "031224_0905"), "_031224_0905.nsm");
}

// Each writer throws invalid_argument for text with a line break, a NaN reading, no readings or a
// zero azimuth count, rather than writing a file the reader could not take.
TEST(NoiseMapFile, WritersRefuseWhatNoReadableFileHolds) {
    NoiseScanFileValues scan = goldenScan();
    scan.label = "two\r\nlines";
    EXPECT_THROW(encodeNoiseScanFile(scan), std::invalid_argument);
    scan = goldenScan();
    scan.readingsDb[3] = std::nan("");
    EXPECT_THROW(encodeNoiseScanFile(scan), std::invalid_argument);

    NoiseHorizonFileValues horizon = goldenHorizon();
    horizon.readingsDb.clear();
    EXPECT_THROW(encodeNoiseHorizonFile(horizon), std::invalid_argument);
    horizon = goldenHorizon();
    horizon.azimuthCount = 0;
    EXPECT_THROW(encodeNoiseHorizonFile(horizon), std::invalid_argument);
    horizon = goldenHorizon();
    horizon.endStamp = "a\nb";
    EXPECT_THROW(encodeNoiseHorizonFile(horizon), std::invalid_argument);
}

TEST(NoiseMapFile, WritesThroughTheFileAndReportsAFailure) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Sun_031224_0905.nsm").toStdString();
    writeNoiseScanFile(path, goldenScan());
    EXPECT_EQ(readFileBytes(path), golden("scan_golden.nsm"));
    // Writing to an existing path must leave only the new bytes, with nothing of the longer or
    // older content after them.
    writeNoiseHorizonFile(path, goldenHorizon()); // replaces it
    EXPECT_EQ(readFileBytes(path), golden("horizon_golden.nsm"));
    // A path into a folder that does not exist reports EFCreateError.
    EXPECT_THROW(writeNoiseScanFile(dir.filePath("no/such/folder.nsm").toStdString(), goldenScan()), EFCreateError);
}

TEST(NoiseMapFile, ReadsTheGoldenScan) {
    // Readings and header numbers come back as floats, so they are compared with the float values
    // the written text yields.
    const NoiseMapParse parse = parseNoiseMapFile(golden("scan_golden.nsm"));
    ASSERT_EQ(parse.status, NoiseMapStatus::Ok) << parse.error;
    const NoiseMapFile& m = parse.map;
    EXPECT_EQ(m.kind, NoiseMapKind::Scan);
    EXPECT_EQ(m.readingCount, 25);
    EXPECT_EQ(m.azimuthCount, 5);
    EXPECT_EQ(m.elevationCount, 5);
    // A scan reads a mode of 0. Horizons read 9999999 when taken on the fly and 8888888 otherwise.
    EXPECT_EQ(m.modeValue, 0.0f);
    ASSERT_EQ(m.readings.size(), 25u);
    EXPECT_EQ(m.readings[0], -61.2346f);
    EXPECT_EQ(m.readings[21], 23.4568f);
    EXPECT_EQ(m.readings[24], 1.23457e6f);
    EXPECT_EQ(m.label, "Sun");
    EXPECT_EQ(m.startText, "031224_0905");
    EXPECT_EQ(m.stopText, "031224_0912");
    // Header order: step, centre azimuth and elevation, azimuth and elevation of the noise
    // maximum, maximum and minimum noise, frequency, gain, sample rate.
    const std::array<float, 10> header{5, 180, 45, 180, 45, -43.21f, -62, 1296, 49.5f, 2.4f};
    EXPECT_EQ(m.headerNumbers, header);
}

TEST(NoiseMapFile, ReadsTheGoldenHorizon) {
    const NoiseMapParse parse = parseNoiseMapFile(golden("horizon_golden.nsm"));
    ASSERT_EQ(parse.status, NoiseMapStatus::Ok) << parse.error;
    const NoiseMapFile& m = parse.map;
    EXPECT_EQ(m.kind, NoiseMapKind::Horizon);
    // The kind line of this horizon reads 12, the same as its 4 x 3 reading count.
    EXPECT_EQ(m.kindValue, 12.0f);
    EXPECT_EQ(m.readingCount, 12);
    EXPECT_EQ(m.azimuthCount, 4);
    EXPECT_EQ(m.elevationCount, 3);
    EXPECT_EQ(m.converterOffsetMhz, 100.5f);
    EXPECT_EQ(m.modeValue, 9999999.0f);
    ASSERT_EQ(m.readings.size(), 12u);
    EXPECT_EQ(m.readings[1], -40.1235f);
    EXPECT_EQ(m.readings[11], -41.358f);
    EXPECT_EQ(m.label, "Gr\xfcnwald roof");
    // Where a scan has its maximum and minimum noise, a horizon header holds 8888888, and the four
    // angles are the azimuth and elevation bounds.
    const std::array<float, 10> header{10, 0, 30, 0, 20, 8888888, 8888888, 1420, 20, 2.4f};
    EXPECT_EQ(m.headerNumbers, header);
}

TEST(NoiseMapFile, WrittenFilesReadBack) {
    NoiseHorizonFileValues v = goldenHorizon();
    v.onTheFly = false;
    // 37 x 10 = 370 readings. With onTheFly off, the mode reads back as 8888888.
    v.readingsDb.assign(37 * 10, -12.5);
    v.readingsDb[100] = 3.25;
    v.azimuthCount = 37;
    v.elevationCount = 10;
    const NoiseMapParse parse = parseNoiseMapFile(encodeNoiseHorizonFile(v));
    ASSERT_EQ(parse.status, NoiseMapStatus::Ok) << parse.error;
    EXPECT_EQ(parse.map.readingCount, 370);
    EXPECT_EQ(parse.map.modeValue, 8888888.0f);
    EXPECT_EQ(parse.map.readings[100], 3.25f);
    EXPECT_EQ(parse.map.readings[369], -12.5f);
}

TEST(NoiseMapFile, ReaderTakesCommasInReadingsAndHeaderNumbersOnly) {
    std::string scan = golden("scan_golden.nsm");
    // Replaces the text of 1-based line `line` up to its CRLF, keeping the line end.
    auto replaceLine = [](std::string text, int line, const std::string& with) {
        size_t at = 0;
        for (int i = 1; i < line; ++i) at = text.find("\r\n", at) + 2;
        return text.replace(at, text.find("\r\n", at) - at, with);
    };
    std::string commas = replaceLine(replaceLine(scan, 6, "-61,5"), 42, "49,5");
    NoiseMapParse parse = parseNoiseMapFile(commas);
    ASSERT_EQ(parse.status, NoiseMapStatus::Ok) << parse.error;
    EXPECT_EQ(parse.map.readings[0], -61.5f);
    EXPECT_EQ(parse.map.headerNumbers[8], 49.5f);

    EXPECT_EQ(parseNoiseMapFile(replaceLine(scan, 4, "1,5")).status, NoiseMapStatus::Malformed);
    EXPECT_EQ(parseNoiseMapFile(replaceLine(scan, 5, "1,0")).status, NoiseMapStatus::Malformed);
    parse = parseNoiseMapFile(replaceLine(scan, 1, "0,0"));
    EXPECT_EQ(parse.status, NoiseMapStatus::KindNotANumber);
    EXPECT_EQ(parse.error, "'0,0' is not a valid floating point value");
    // Lines 2 and 3 of a scan are not looked at.
    EXPECT_EQ(parseNoiseMapFile(replaceLine(replaceLine(scan, 2, "abc"), 3, "")).status, NoiseMapStatus::Ok);
}

TEST(NoiseMapFile, ReaderTakesLfLinesLongLinesAndAMissingLastLineEnd) {
    std::string lf = golden("horizon_golden.nsm");
    // Removes only the CR of each CRLF, leaving LF line ends.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    lf.pop_back(); // no line end after the last line
    const std::string longLabel(300, 'x');
    // 13 is the byte length of the golden label, its one non-ASCII character being a single byte.
    lf.replace(lf.find("Gr\xfcnwald roof"), 13, longLabel);
    const NoiseMapParse parse = parseNoiseMapFile(lf + "\nanything after the header");
    ASSERT_EQ(parse.status, NoiseMapStatus::Ok) << parse.error;
    EXPECT_EQ(parse.map.label, longLabel);
    // The last header number still reads correctly after a 300-character label and without a final
    // line end. Text after the header is ignored.
    EXPECT_EQ(parse.map.headerNumbers[9], 2.4f);
}
