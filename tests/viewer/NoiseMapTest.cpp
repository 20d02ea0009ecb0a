// Loading noise map files into the viewer's grids, header table and ranges,
// and the resampling of a scan against scipy (data/make_viewer_fixtures.py).
#include "MapTexts.h"

#include "platform/core/FileIO.h"
#include "viewer/core/NoiseMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace terrazoom;
using namespace viewertest;

namespace {

// Throwing when the fixture is absent makes the test fail with the fixture's name instead of going
// on to parse empty text.
std::string mapFixture(const char* name) {
    auto bytes = platform::readFileBytes(std::string(SV_MAP_DATA_DIR) + "/" + name);
    if (!bytes) throw std::runtime_error(std::string("missing fixture ") + name);
    return *bytes;
}

// A failed load is recorded as a non-fatal failure with its detail, but the (empty) map is still
// returned, so the caller's own checks go on to report what is missing.
LoadedMap loaded(const std::string& bytes) {
    MapLoad load = loadNoiseMap(bytes);
    EXPECT_TRUE(load.ok()) << load.detail;
    return std::move(load.map);
}

// Flattens the header table into item, value and unit triples, so one EXPECT_EQ compares the whole
// table in order.
std::vector<std::vector<QString>> rows(const LoadedMap& m) {
    std::vector<std::vector<QString>> out;
    for (const HeaderRow& r : m.headerTable) out.push_back({r.item, r.value, r.unit});
    return out;
}

// grid is the 5 x 5 input and rows is the expected 41 x 41 output for one case.
struct ResampleCase {
    std::string name;
    std::vector<std::vector<double>> grid; // [elevation][azimuth]
    std::vector<std::vector<double>> rows; // [j][k]
};

// Parses whitespace-separated numbers after the first `skip` characters and stops at the first
// text that is not a number.
std::vector<double> numbers(const std::string& line, size_t skip) {
    std::istringstream in(line.substr(skip));
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    return v;
}

// A "case " line starts a new case named by the rest of the line. The "grid " and "row " lines
// that follow are appended to the most recent case, and other lines are ignored.
std::vector<ResampleCase> resampleCases() {
    std::ifstream in(SV_TEST_DATA_DIR "/resample_fixtures.txt");
    std::vector<ResampleCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("case ", 0) == 0) cases.push_back({line.substr(5), {}, {}});
        else if (line.rfind("grid ", 0) == 0) cases.back().grid.push_back(numbers(line, 5));
        else if (line.rfind("row ", 0) == 0) cases.back().rows.push_back(numbers(line, 4));
    }
    return cases;
}

// Output point (k, j) is column k, row j, and is compared with rows[j-1][k-1]. The tolerance is
// relative: for an expected -50 it is 1e-9 × 51 = 5.1e-8.
void expectResampledLike(const MapGrid& out, const ResampleCase& c) {
    ASSERT_EQ(out.columns(), 41);
    ASSERT_EQ(out.rows(), 41);
    ASSERT_EQ(c.rows.size(), 41u);
    for (int j = 1; j <= 41; ++j)
        for (int k = 1; k <= 41; ++k) {
            const double expected = c.rows[static_cast<size_t>(j - 1)][static_cast<size_t>(k - 1)];
            ASSERT_NEAR(out(k, j), expected, 1e-9 * (1.0 + std::fabs(expected))) << c.name << " k=" << k << " j=" << j;
        }
}

} // namespace

TEST(NoiseMap, GoldenScanFillsGridRangesAndHeaderTable) {
    const LoadedMap m = loaded(mapFixture("scan_golden.nsm"));
    EXPECT_TRUE(m.isScan());
    EXPECT_EQ(m.AzimuthCount, 5);
    EXPECT_EQ(m.ElevationCount, 5);
    ASSERT_EQ(m.raw.columns(), 5);
    ASSERT_EQ(m.raw.rows(), 5);
    // Reading k goes to column (k - 1) mod 5 + 1, row (k - 1) div 5 + 1.
    EXPECT_EQ(m.raw(1, 1), static_cast<double>(-61.2346f));
    EXPECT_EQ(m.raw(5, 1), -61.0);
    EXPECT_EQ(m.raw(3, 3), static_cast<double>(-43.21f));
    EXPECT_EQ(m.raw(2, 5), static_cast<double>(23.4568f));
    EXPECT_EQ(m.raw(6, 1), 0.0); // outside reads 0
    EXPECT_EQ(m.readingMaximum, 1.23457e6f);
    EXPECT_EQ(m.readingMinimum, -62.0f);
    // The x range is Az start 180 widened by two steps of 5 on each side, 170 to 190. The y range
    // is El start 45 widened the same way, 35 to 55.
    EXPECT_DOUBLE_EQ(m.x.low, 170);
    EXPECT_DOUBLE_EQ(m.x.high, 190);
    EXPECT_DOUBLE_EQ(m.y.low, 35);
    EXPECT_DOUBLE_EQ(m.y.high, 55);
    EXPECT_EQ(m.title, "NOISE SCAN Plot ");
    EXPECT_EQ(m.rawXCaption, "Azimuth (deg.)");
    EXPECT_EQ(m.rawYCaption, "Elevation (deg.)");
    EXPECT_EQ(m.message, QString("Noise scan performed without azimuth correction "));
    // Total Noise is Max minus Min, -43.21 - (-62.00) = 18.79. Values of the scan items are shown
    // with two decimals.
    const std::vector<std::vector<QString>> expected{
        {"Object", "Sun", ""},           {"Start time", "031224_0905", ""}, {"Stop time", "031224_0912", ""},
        {"Step", "5", "deg."},           {"Az start", "180.00", "deg."},    {"El start", "45.00", "deg."},
        {"Az Max Noise", "180.00", "deg."}, {"El Max Noise", "45.00", "deg."}, {"Max Noise", "-43.21", "dB"},
        {"Min Noise", "-62.00", "dB"},   {"Total Noise", "18.79", "dB"},    {"Frequency", "1296", "Mhz"},
        {"Gain", "49.5", "dB"},          {"Sample rate", "2.4", "MSPS"},
    };
    EXPECT_EQ(rows(m), expected);
}

TEST(NoiseMap, GoldenHorizonUndoesTheSerpentineAndFillsItsHeaderTable) {
    const LoadedMap m = loaded(mapFixture("horizon_golden.nsm"));
    EXPECT_FALSE(m.isScan());
    EXPECT_EQ(m.ReadingCount, 12);
    EXPECT_EQ(m.AzimuthCount, 4);
    EXPECT_EQ(m.ElevationCount, 3);
    // A horizon grid is transposed compared with a scan: its columns are elevations and its rows
    // are azimuth positions.
    ASSERT_EQ(m.raw.columns(), 3); // elevation rows
    ASSERT_EQ(m.raw.rows(), 4);    // azimuth positions
    EXPECT_EQ(m.raw(1, 1), -40.0);
    EXPECT_EQ(m.raw(1, 4), static_cast<double>(-40.3704f));
    EXPECT_EQ(m.raw(2, 1), static_cast<double>(-40.8642f)); // taken last in the downward row
    EXPECT_EQ(m.raw(2, 4), static_cast<double>(-40.4938f));
    EXPECT_EQ(m.raw(3, 1), static_cast<double>(-40.9876f));
    EXPECT_TRUE(m.interpolated.empty());
    // The ranges are the step times the count less one: elevation 10 × (3 - 1) = 20 and azimuth 10
    // × (4 - 1) = 30.
    EXPECT_DOUBLE_EQ(m.x.low, 0);
    EXPECT_DOUBLE_EQ(m.x.high, 20);
    EXPECT_DOUBLE_EQ(m.y.low, 0);
    EXPECT_DOUBLE_EQ(m.y.high, 30);
    EXPECT_EQ(m.title, "NOISE HORIZON Plot on-the-fly ");
    EXPECT_EQ(m.rawXCaption, "Elevation (deg.)");
    EXPECT_EQ(m.message, QString(" "));
    const std::vector<std::vector<QString>> expected{
        {"Location ID", QString::fromLatin1("Gr\xfcnwald roof"), ""},
        {"Start time", "031224_0905", ""},
        {"Stop time", "031224_1010", ""},
        {"Step", "10", "deg."},
        {"Azimuth start", "0.00", "deg."},
        {"Azimuth Stop", "30.00", "deg."},
        {"Elevation Start", "0.00", "deg."},
        {"Elevation Stop", "20.00", "deg."},
        {"Azimuth steps", "4", "#"},
        {"Elevation steps", "3", "#"},
        {"Frequency *", "1521", "Mhz"}, // 1420 + 100.5, rounded half away from zero
        {"Gain", "20.0", "dB"},
        {"Sample rate", "2.4", "MSPS"},
    };
    EXPECT_EQ(rows(m), expected);
}

TEST(NoiseMap, SmallHorizonReversesEverySecondRow) {
    // With 3 azimuths and 2 elevations, readings 1 to 3 fill the first elevation in rising azimuth
    // order. Readings 4 to 6 fill the second in falling order, so azimuth 1 gets 6.
    const LoadedMap m = loaded(joinLines(horizonLines("6", "3", "2", countingReadings(6))));
    EXPECT_EQ(m.title, "NOISE HORIZON Plot step-by-step ");
    const double column1[] = {1, 2, 3}, column2[] = {6, 5, 4};
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(m.raw(1, row), column1[row - 1]);
        EXPECT_EQ(m.raw(2, row), column2[row - 1]);
    }
}

TEST(NoiseMap, HorizonCountsThatDisagreeKeepTheGridOfTheMap) {
    // More readings than places: the extra ones have no place on the grid.
    LoadedMap m = loaded(joinLines(horizonLines("8", "3", "2", countingReadings(8))));
    EXPECT_EQ(m.raw.columns(), 2);
    EXPECT_EQ(m.raw(2, 1), 6.0);
    EXPECT_EQ(m.readingMaximum, 8.0f);
    // Fewer: the places without a reading stay 0.
    m = loaded(joinLines(horizonLines("4", "3", "2", countingReadings(4))));
    EXPECT_EQ(m.raw(2, 3), 4.0);
    EXPECT_EQ(m.raw(2, 1), 0.0);
    EXPECT_EQ(m.raw(2, 2), 0.0);
}

TEST(NoiseMap, FirstLineDecidesTheKind) {
    // A first line of "0.0" or "-0" marks a scan, while "625" is taken as a horizon's reading
    // count.
    EXPECT_TRUE(loaded(joinLines(scanLines(countingReadings(25)))).isScan());
    auto minusZero = scanLines(countingReadings(25));
    minusZero[0] = "-0";
    EXPECT_TRUE(loaded(joinLines(minusZero)).isScan());
    const LoadedMap m = loaded(joinLines(horizonLines("625", "25", "25", countingReadings(625))));
    EXPECT_FALSE(m.isScan());
    EXPECT_EQ(m.ReadingCount, 625);
}

TEST(NoiseMap, ReadingExtremesStartFromMinus100And100AndWidenTheZRange) {
    // The z range widens each extreme by a fifth of its size, outward: 20 gives 16 to 24, and -60
    // to -40 gives -60 - 12 = -72 to -40 + 8 = -32.
    LoadedMap m = loaded(joinLines(scanLines(std::vector<std::string>(25, "20.0"))));
    EXPECT_EQ(m.readingMinimum, 20.0f);
    EXPECT_EQ(m.readingMaximum, 20.0f);
    EXPECT_DOUBLE_EQ(m.z.low, 16);
    EXPECT_DOUBLE_EQ(m.z.high, 24);
    // The minimum starts at 100 and only falls, so readings of 120 leave it at 100. Likewise a
    // maximum starting at -100 stays there for readings of -120.
    m = loaded(joinLines(scanLines(std::vector<std::string>(25, "120"))));
    EXPECT_EQ(m.readingMinimum, 100.0f);
    m = loaded(joinLines(scanLines(std::vector<std::string>(25, "-120"))));
    EXPECT_EQ(m.readingMaximum, -100.0f);
    // Negative readings widen outwards too: -60 .. -40 gives -72 .. -32.
    std::vector<std::string> readings(25, "-50");
    readings[0] = "-60";
    readings[1] = "-40";
    m = loaded(joinLines(scanLines(readings)));
    EXPECT_DOUBLE_EQ(m.z.low, -72);
    EXPECT_DOUBLE_EQ(m.z.high, -32);
}

TEST(NoiseMap, ScanModeMessagesAndFrequencyItem) {
    EXPECT_EQ(loaded(joinLines(scanLines(countingReadings(25), "1"))).message,
              QString("Noise scan performed correcting azimuth depending on elevation "));
    // Mode 2 has no message at all, which is different from an empty one.
    EXPECT_EQ(loaded(joinLines(scanLines(countingReadings(25), "2"))).message, std::nullopt);
    // With LO 0 the item reads "Frequency", while a nonzero LO adds " *" and shifts the shown
    // value. Here 1296 - 1000.4 = 295.6 rounds to 296.
    const LoadedMap m = loaded(joinLines(scanLines(countingReadings(25), "0", "-1000.4")));
    EXPECT_EQ(m.headerTable[11].item, "Frequency *");
    EXPECT_EQ(m.headerTable[11].value, "296"); // 1296 - 1000.4
}

TEST(NoiseMap, StepShowsItsSinglePrecisionValue) {
    // The step text "1.2" is stored as a float and shown with 15 significant digits, which exposes
    // the float's rounding.
    const LoadedMap m = loaded(joinLines(scanLines(countingReadings(25), "0", "0", "1.2")));
    EXPECT_EQ(m.headerTable[3].value, "1.20000004768372");
}

TEST(NoiseMap, CommaReadingsAndLongTextLinesAreRead) {
    // Readings written with a decimal comma, such as "-55,25", read as -55.25. Index 30 is the
    // label line and index 41 the gain line.
    auto lines = scanLines(std::vector<std::string>(25, "-55,25"));
    lines[30] = std::string(60, 'L');
    lines[41] = "49,5";
    const LoadedMap m = loaded(joinLines(lines));
    EXPECT_EQ(m.raw(4, 4), -55.25);
    EXPECT_EQ(m.label, QString(60, 'L'));
    EXPECT_EQ(m.gainDb, 49.5f);
}

TEST(NoiseMap, HostileFilesAreRefusedWithTheViewerMessage) {
    // Each malformed file must give the same status and message and leave no partly filled grid or
    // header table behind.
    for (const HostileFile& f : hostileFiles()) {
        const MapLoad load = loadNoiseMap(f.bytes);
        EXPECT_EQ(load.status, platform::NoiseMapStatus::Malformed) << f.name;
        EXPECT_EQ(load.error, "Gridvane Error:\nPlease select a valid Sarvenholt (*.nsm ) file") << f.name;
        EXPECT_TRUE(load.map.raw.empty()) << f.name;
        EXPECT_TRUE(load.map.headerTable.empty()) << f.name;
    }
}

TEST(NoiseMap, FirstLineThatIsNoNumberGivesTheConversionMessage) {
    const struct {
        std::string bytes, message;
    } cases[] = {
        {"", "'' is not a valid floating point value\nthe file is empty"},
        {"abc\r\n0\r\n", "'abc' is not a valid floating point value"},
        {std::string(5000, '9') + "x\r\n", "'" + std::string(49, '9') + "' is not a valid floating point value"},
        // "0.0" CR LF "25" CR LF in UTF-16 with its byte order mark: every
        // byte that is no printable character shows as "?".
        {std::string("\xFF\xFE" "0\0.\0" "0\0\r\0\n\0" "2\0" "5\0\r\0\n\0", 20),
         "'\xFF\xFE" "0?.?0??" "?' is not a valid floating point value"},
        // CR-only line ends make the whole file line 1: one line in the message.
        {"0.0\r0.0\r0.0\r5.3\r1\r-61.23\r-60.5\r-59.75\r-58\r-57.25\r-56.5\r",
         "'0.0?0.0?0.0?5.3?1?-61.23?-60.5?-59.75?-58?-57.25?' is not a valid floating point value"},
        {std::string("\x7F\x80\x9F\xA0\xE9\t\x1B[2J", 10), "'???\xA0\xE9??[2J' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        const MapLoad load = loadNoiseMap(c.bytes);
        EXPECT_EQ(load.status, platform::NoiseMapStatus::KindNotANumber);
        // The message is 8-bit text, one character a byte.
        EXPECT_EQ(load.error, QString::fromLatin1(c.message.data(), static_cast<qsizetype>(c.message.size())));
    }
}

TEST(NoiseMap, ResampleAbscissaeAccumulateInDoublePrecision) {
    // 41 abscissae start at 1 and are spaced (5 - 1) / 40 = 0.1 apart. Summing in double leaves
    // the last one just below 5, by less than 1e-12.
    const std::vector<double> t = resampleAbscissae();
    ASSERT_EQ(t.size(), 41u);
    EXPECT_EQ(t.front(), 1.0);
    EXPECT_LT(t.back(), 5.0);
    EXPECT_NEAR(t.back(), 5.0, 1e-12);
}

TEST(NoiseMap, ResamplingMatchesScipy) {
    const auto cases = resampleCases();
    // The fixture holds exactly three cases, and the first is the input of the golden scan, which
    // is reused below.
    ASSERT_EQ(cases.size(), 3u);
    for (const ResampleCase& c : cases) {
        MapGrid raw(5, 5);
        // Column a and row e of the raw grid take grid[e-1][a-1].
        for (int e = 1; e <= 5; ++e)
            for (int a = 1; a <= 5; ++a) raw.set(a, e, c.grid[static_cast<size_t>(e - 1)][static_cast<size_t>(a - 1)]);
        expectResampledLike(resampleScan(raw), c);
    }
    // The golden scan's own interpolated grid.
    expectResampledLike(loaded(mapFixture("scan_golden.nsm")).interpolated, cases[0]);
}

TEST(NoiseMap, MapsFromTheStationsWriterLandOnTheirPositions) {
    // A horizon map taken in serpentine order: reading = 1000 + azimuth + elevation / 100.
    platform::NoiseHorizonFileValues h;
    h.azimuthCount = 36;
    h.elevationCount = 3;
    h.stepDeg = 10;
    h.azimuthMaxDeg = 350;
    h.elevationMaxDeg = 20;
    // Each elevation row holds 36 readings, with even rows in rising azimuth and odd rows in
    // falling azimuth. For example, k = 36 is row 1, p = 0, azimuth 350, giving reading 1000 + 350
    // + 0.1 = 1350.1.
    for (int k = 0; k < 36 * 3; ++k) {
        const int row = k / 36, p = k % 36;
        const int azimuth = 10 * (row % 2 == 0 ? p : 35 - p);
        h.readingsDb.push_back(1000 + azimuth + 10 * row / 100.0);
    }
    const LoadedMap horizon = loaded(platform::encodeNoiseHorizonFile(h));
    // Column is the elevation index and row the azimuth index. The expected value goes through
    // float because readings are held in single precision.
    for (int column = 1; column <= 3; ++column)
        for (int row = 1; row <= 36; ++row)
            EXPECT_EQ(horizon.raw(column, row), static_cast<double>(static_cast<float>(
                                                    1000 + 10 * (row - 1) + 10 * (column - 1) / 100.0)))
                << column << "," << row;

    // A scan: reading = 10 x azimuth multiplier + elevation multiplier.
    platform::NoiseScanFileValues s;
    s.stepDeg = 2;
    // The azimuth and elevation multipliers run from -2 to 2, and scanRasterIndex places each
    // reading in the file's raster order.
    for (int a = -2; a <= 2; ++a)
        for (int e = -2; e <= 2; ++e) s.readingsDb[static_cast<size_t>(platform::scanRasterIndex(a, e))] = 10 * a + e;
    const LoadedMap scan = loaded(platform::encodeNoiseScanFile(s));
    // Multipliers (a, e) land at column a + 3 and row e + 3. For example, (-2, -2) gives -22 at
    // (1, 1).
    for (int a = -2; a <= 2; ++a)
        for (int e = -2; e <= 2; ++e) EXPECT_EQ(scan.raw(a + 3, e + 3), 10 * a + e);
    // Through its knots the resampled grid gives the readings back.
    EXPECT_NEAR(scan.interpolated(1, 1), -22, 1e-9);
    EXPECT_NEAR(scan.interpolated(21, 21), 0, 1e-9);
}
