// The solar flux list: a hand-made list in the service's layout (data/rad.txt),
// lists that are refused whole, the best set and the Sun's noise rise.
#include "Fixtures.h"

#include "station/sky/SolarFlux.h"

#include <gtest/gtest.h>

#include <cstdio>

using testsupport::noiseFixture;
using testsupport::skyTestFile;

namespace {

// A list with the given readings on lines 28 to 36, in the layout of data/rad.txt.
std::string listWith(const std::array<std::array<double, 7>, 9>& readings, const char* lineEnd = "\n") {
    std::string text;
    for (int n = 1; n <= 10; ++n) text += "#" + std::string(lineEnd);
    text += "#       Learmonth San Vito  Sag Hill   Penticton Penticton Palehua   Penticton" + std::string(lineEnd);
    text += "#  MHz  0500 UTC  1200 UTC  1700 UTC   1700 UTC  2000 UTC  2300 UTC  2300 UTC" + std::string(lineEnd);
    for (int n = 13; n <= 26; ++n) text += "#" + std::string(lineEnd);
    text += "2026 Dec 12" + std::string(lineEnd);
    for (size_t r = 0; r < 9; ++r) {
        char buf[120];
        // Each row begins with its frequency as an integer six columns wide plus two spaces, then
        // seven readings ten columns wide each. For example, 50 gives "        50".
        std::snprintf(buf, sizeof buf, "%6d  ", static_cast<int>(station::SolarFluxFrequenciesMhz[r]));
        std::string line = buf;
        for (double v : readings[r]) {
            std::snprintf(buf, sizeof buf, "%10g", v);
            line += buf;
        }
        text += line + lineEnd;
    }
    return text;
}

// All 63 readings get the same value; the tests use -1 for a missing reading.
std::array<std::array<double, 7>, 9> filled(double value) {
    std::array<std::array<double, 7>, 9> r{};
    for (auto& row : r) row.fill(value);
    return r;
}

// A failed parse is recorded with its error and yields an empty list, so the checks after it fail
// rather than crash.
station::SolarFluxList parsed(const std::string& text) {
    station::SolarFluxParse p = station::parseSolarFluxList(text);
    EXPECT_TRUE(p.list) << p.error;
    return p.list ? *p.list : station::SolarFluxList{};
}

} // namespace

// The headings are cut into fixed 11-character slices. Each slice therefore takes in the start of
// the next name ("Learmonth S"), the seventh is cut short by the line's end, and an eighth lies
// past the end and is empty.
TEST(SolarFluxList, ReadsTheServicesLayout) {
    const station::SolarFluxList list = parsed(skyTestFile("rad.txt"));
    EXPECT_EQ(list.gridHeading, "2026 Dec 12");
    EXPECT_EQ(list.observatories[0], "Learmonth S");
    EXPECT_EQ(list.observatories[1], "San Vito  S");
    // The fourth slice starts at 39, one past the step of 10.
    EXPECT_EQ(list.observatories[3], "Penticton P");
    EXPECT_EQ(list.times[3], "1700 UTC  2");
    EXPECT_EQ(list.observatories[7], "");
    EXPECT_EQ(list.observatories[6], "Penticton");
    // Row labels and field texts keep their padding, ten characters each.
    EXPECT_EQ(list.rowLabels[0], "  245     ");
    EXPECT_EQ(list.rowLabels[8], "15400     ");
    EXPECT_EQ(list.fieldTexts[0][0], "        21");
    EXPECT_FLOAT_EQ(list.fluxSfu[8][1], 556);
    // The -1 in the file is read as the number -1, a missing reading.
    EXPECT_FLOAT_EQ(list.fluxSfu[5][0], -1);
    EXPECT_EQ(station::bestSolarFluxSet(list), 1);
}

TEST(SolarFluxList, LineEndsMayBeLfOrCrLf) {
    const auto readings = filled(50);
    EXPECT_TRUE(station::parseSolarFluxList(listWith(readings, "\n")).list);
    EXPECT_TRUE(station::parseSolarFluxList(listWith(readings, "\r\n")).list);
}

// Each broken copy changes one thing in the good list. A list is either read whole or refused with
// a non-empty error, never read in part.
TEST(SolarFluxList, BrokenListsAreRefusedWhole) {
    const std::string good = skyTestFile("rad.txt");
    std::string badField = good;
    // The field is the same width, but "1x44" is not a number.
    badField.replace(badField.find("       144"), 10, "      1x44");
    std::string longLine = good;
    // The CR LF found is the one ending the line before the 410 MHz row, so that line grows by 120
    // spaces.
    longLine.insert(longLine.find("\r\n   410          43"), std::string(120, ' '));
    const std::string truncated = good.substr(0, good.find("  4995"));
    std::string shortRow = good;
    const size_t row610 = shortRow.find("   610          66");
    // The 610 MHz row keeps its label and first reading and loses the rest up to its line end.
    shortRow.replace(row610, shortRow.find("\r\n", row610) - row610, "   610          66");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"empty", ""},
                 {"not a number", badField},
                 {"line too long", longLine},
                 {"fewer than 36 lines", truncated},
                 {"row without its readings", shortRow},
                 {"binary", std::string(4000, '\0')},
                 {"too large", good + std::string(station::SolarFluxListMaxBytes, '#')}};
    for (const auto& c : cases) {
        const station::SolarFluxParse p = station::parseSolarFluxList(c.text);
        EXPECT_FALSE(p.list) << c.name;
        EXPECT_FALSE(p.error.empty()) << c.name;
    }
}

// Each frequency is checked against the fixture's value to within 1e-9, and the Jansky figure must
// be 10000 times the sfu one.
TEST(SunNoise, SplineThroughTheBestSetAgainstScipy) {
    const station::SolarFluxList list = parsed(skyTestFile("rad.txt"));
    for (int mhz : {1303, 100, 20000, 2800}) {
        const station::SunNoise sun = station::computeSunNoise(list, mhz, 13.5, 37);
        // At 100 MHz the straight continuation has fallen below 0: no flux.
        ASSERT_EQ(sun.outcome, mhz == 100 ? station::SunNoiseOutcome::NoFlux : station::SunNoiseOutcome::Computed);
        EXPECT_NEAR(sun.fluxSfu, noiseFixture("sun_sfu_" + std::to_string(mhz)), 1e-9) << mhz;
        EXPECT_NEAR(sun.fluxJy, sun.fluxSfu * 10000, 1e-6);
    }
    const station::SunNoise sun = station::computeSunNoise(list, 1303, noiseFixture("chain_aperture"),
                                                           noiseFixture("chain_tsys"));
    EXPECT_NEAR(sun.yFactorDb, noiseFixture("sun_y_1303"), 1e-9);
    // All nine rows of the best set give points in this list.
    EXPECT_EQ(sun.pointCount, 9);
    EXPECT_FALSE(sun.fewReadings);
}

// Columns 0 and 1 have six readings each and column 4 has five. Between the equally complete pair
// the lower index wins, and with no readings anywhere set 0 is returned.
TEST(SunNoise, TiesGoToTheLowestColumn) {
    auto r = filled(-1);
    for (size_t row = 0; row < 6; ++row) r[row][0] = r[row][1] = 100; // both miss three
    for (size_t row = 0; row < 5; ++row) r[row][4] = 90;               // misses four
    EXPECT_EQ(station::bestSolarFluxSet(parsed(listWith(r))), 0);
    EXPECT_EQ(station::bestSolarFluxSet(parsed(listWith(filled(-1)))), 0);
}

// Column 2 holds nine zeros and counts as complete, beating column 3 with eight readings. Zeros
// give no points, though, so the count is 0.
TEST(SunNoise, ZerosCountAsCompleteButGiveNoPoints) {
    auto r = filled(-1);
    for (size_t row = 0; row < 9; ++row) {
        r[row][2] = 0;
        r[row][3] = row < 8 ? 100 : -1;
    }
    const station::SunNoise sun = station::computeSunNoise(parsed(listWith(r)), 1303, 13.5, 37);
    EXPECT_EQ(sun.bestSet, 2);
    EXPECT_EQ(sun.pointCount, 0);
    EXPECT_TRUE(sun.fewReadings);
    EXPECT_EQ(sun.outcome, station::SunNoiseOutcome::TooFewPoints);
}

// Readings are cut toward zero: 0.5 gives 0, 123.8 gives 123 and -1.5 gives -1. Rows 0 and 4 then
// give no point, leaving 7 of 9, and at 1415 MHz, row 3, the spline returns 123 exactly.
TEST(SunNoise, FractionsAreCutTowardZero) {
    auto r = filled(50);
    r[0].fill(0.5);
    r[3].fill(123.8);
    r[4].fill(-1.5);
    const station::SunNoise sun = station::computeSunNoise(parsed(listWith(r)), 1415, 13.5, 37);
    EXPECT_EQ(sun.bestSetWhole[0], 0);
    EXPECT_EQ(sun.bestSetWhole[3], 123);
    EXPECT_EQ(sun.bestSetWhole[4], -1);
    EXPECT_EQ(sun.pointCount, 7);
    EXPECT_DOUBLE_EQ(sun.fluxSfu, 123); // a point of the spline
}

// Four readings in column 0 raise the warning, but the flux is still computed.
TEST(SunNoise, FewReadingsWarnButStillCompute) {
    auto r = filled(-1);
    const double four[][2] = {{0, 20}, {3, 90}, {5, 140}, {8, 550}};
    for (const auto& p : four) r[static_cast<size_t>(p[0])][0] = p[1];
    station::SunNoise sun = station::computeSunNoise(parsed(listWith(r)), 1303, 13.5, 37);
    EXPECT_TRUE(sun.fewReadings);
    EXPECT_EQ(sun.outcome, station::SunNoiseOutcome::Computed);

    // Two readings: the straight line through them, also beyond them.
    r = filled(-1);
    r[3][0] = 100; // 1415 MHz
    r[5][0] = 150; // 2800 MHz
    // At 2000 MHz the line gives 100 + 50 * 585 / 1385, about 121.12. At 5000 MHz it gives about
    // 229.42, past the last reading.
    for (double mhz : {1415.0, 2000.0, 5000.0}) {
        sun = station::computeSunNoise(parsed(listWith(r)), mhz, 13.5, 37);
        EXPECT_NEAR(sun.fluxSfu, 100 + 50 * (mhz - 1415) / (2800 - 1415), 1e-9);
    }
}

// With no reading in any column the outcome is NoReadings, and every whole reading of the best set
// stays -1.
TEST(SunNoise, NoReadingsAtAll) {
    const station::SunNoise sun = station::computeSunNoise(parsed(listWith(filled(-1))), 1303, 13.5, 37);
    EXPECT_EQ(sun.outcome, station::SunNoiseOutcome::NoReadings);
    EXPECT_TRUE(sun.fewReadings);
    for (int v : sun.bestSetWhole) EXPECT_EQ(v, -1);
}
