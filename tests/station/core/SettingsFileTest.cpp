#include "platform/core/Errors.h"
#include "station/core/SettingsFile.h"

#include <gtest/gtest.h>

using namespace station;

namespace {

// A settings file written out by hand from the line table: each value line
// holds a distinct value so that a line read into the wrong field shows.
std::vector<std::string> handMadeLines() {
    // The trailing comments give 1-based line numbers. With the header and the marker the file has
    // 107 lines.
    return {
        "SARVENHOLT 13",
        "Effelsberg", "50.5248", "6.88344", "50", "31", "29.2", "N", "6", "53", "0.4", "E", "JO30KM65", // 2-13
        "61", "1000000", "1420000000", "1420", "101", "1", "2", "2",                                    // 14-21
        "/tmp/sarvenholt-data",                                                                        // 22
        "11", "12", "25", "26", "150", "3", "4", "30", "31", "32", "33", "34", "35", "36", "37", "2",   // 23-38
        "39", "40", "41", "42", "43", "44", "45", "46", "47", "48",                                     // 39-48
        "Sun", "1", "180.5", "45", "Moon", "0", "90", "30.25", "NA", "0", "0", "0",                     // 49-60
        "1", "35", "2", "8",                                                                            // 61-64
        "10", "1", "350", "35", "5", "1", "80", "8", "300", "1", "2", "2", "0.5",                       // 65-77
        "8888888", "3", "0.5", "4", "1000", "9", "10",                                                  // 78-84
        "400", "1", "-2", "2", "1", "1", "2", "1", "1", "0", "2",                                       // 85-95
        "3.5", "55", "1420", "0.2", "0.35", "40", "1.5", "3", "5", "12", "2.5e+06",                     // 96-106
        "SARVENHOLT LOCATIONS",
    };
}

// Every line, including the last, ends in CR LF, which is the form encodeSettings is expected to
// produce.
std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

std::vector<std::string> withLine(std::vector<std::string> lines, int lineNumber, const std::string& text) {
    lines[static_cast<size_t>(lineNumber - 1)] = text;
    return lines;
}

// Returns the EConvertError text, or "no error" if parsing succeeds; any other exception
// propagates to the test.
std::string conversionMessage(const std::vector<std::string>& lines) {
    try {
        parseSettings(lines);
    } catch (const platform::EConvertError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(SettingsFile, ReadsEveryLineOfAHandMadeFile) {
    const auto lines = splitLines(joinCrLf(handMadeLines()));
    ASSERT_EQ(lines.size(), 107u);
    ASSERT_TRUE(hasValidHeader(lines));
    const StationSettings s = parseSettings(lines);
    EXPECT_EQ(s.LocationName, "Effelsberg");
    EXPECT_DOUBLE_EQ(s.Latitude, 50.5248);
    EXPECT_DOUBLE_EQ(s.Longitude, 6.88344);
    EXPECT_DOUBLE_EQ(s.LatitudeSec, 29.2);
    EXPECT_EQ(s.LatitudeHemisphere, "N");
    EXPECT_DOUBLE_EQ(s.LongitudeSec, 0.4);
    EXPECT_EQ(s.LongitudeHemisphere, "E");
    EXPECT_EQ(s.QraLocator, "JO30KM65");
    EXPECT_EQ(s.GainPosition, 61);
    EXPECT_EQ(s.SampleRate, 1000000u);
    EXPECT_EQ(s.CenterFrequency, 1420000000);
    EXPECT_EQ(s.FrequencyPosition, 1420);
    EXPECT_EQ(s.MovingAverageLength, 101);
    EXPECT_EQ(s.SampleRateIndex, 1);
    EXPECT_EQ(s.MovingAverageIndex, 2);
    EXPECT_EQ(s.TimeStampIndex, 2);
    EXPECT_EQ(s.DataDir, "/tmp/sarvenholt-data");
    EXPECT_EQ(s.MainTop, 11);
    EXPECT_EQ(s.MainLeft, 12);
    EXPECT_EQ(s.PlotWindowTopPx, 25);
    EXPECT_EQ(s.PlotSpeedPosition, 150);
    EXPECT_EQ(s.YMaxIndex, 3);
    EXPECT_EQ(s.YMinIndex, 4);
    EXPECT_EQ(s.ScanWindowLeftPx, 31);
    EXPECT_EQ(s.RevisionHistoryWindowTopPx, 32);
    EXPECT_EQ(s.BandExplorerWindowLeftPx, 35);
    EXPECT_EQ(s.MeterWindowTopPx, 36);
    EXPECT_EQ(s.MeterScaleIndex, 2);
    EXPECT_EQ(s.LocationWindowTopPx, 39);
    EXPECT_EQ(s.SkyExplorerWindowLeftPx, 42);
    EXPECT_EQ(s.NoiseHorizonWindowTopPx, 43);
    EXPECT_EQ(s.ReceiveChainWindowLeftPx, 46);
    EXPECT_EQ(s.NoisePredictionWindowLeftPx, 48);
    EXPECT_EQ(s.Presets[0].Name, "Sun");
    EXPECT_EQ(s.Presets[0].Enabled, 1);
    EXPECT_DOUBLE_EQ(s.Presets[0].Azimuth, 180.5);
    EXPECT_DOUBLE_EQ(s.Presets[1].Elevation, 30.25);
    EXPECT_EQ(s.Presets[2].Name, "NA");
    EXPECT_EQ(s.ScanAzMinIndex, 1);
    EXPECT_EQ(s.ScanElMaxIndex, 8);
    EXPECT_DOUBLE_EQ(s.HorizonAzMin, 10);
    EXPECT_EQ(s.HorizonAzMaxIndex, 35);
    EXPECT_DOUBLE_EQ(s.HorizonElMax, 80);
    EXPECT_EQ(s.HorizonDampingMs, 300);
    EXPECT_DOUBLE_EQ(s.HorizonStep, 2);
    EXPECT_EQ(s.HorizonAccuracyIndex, 2);
    EXPECT_DOUBLE_EQ(s.HorizonAccuracy, 0.5);
    EXPECT_EQ(s.ScanAccuracyIndex, 3);
    EXPECT_DOUBLE_EQ(s.ScanAccuracy, 0.5);
    EXPECT_EQ(s.ScanDampingMs, 1000);
    EXPECT_DOUBLE_EQ(s.ScanStep, 10);
    EXPECT_EQ(s.LoFrequencyMhz, 400);
    EXPECT_EQ(s.MainWindowSizeSteps, 1);
    EXPECT_EQ(s.MeterWindowSizeSteps, -2);
    EXPECT_EQ(s.SpareSizeSteps, 0);
    EXPECT_EQ(s.NoisePredictionWindowSizeSteps, 2);
    EXPECT_DOUBLE_EQ(s.DishDiameter, 3.5);
    EXPECT_DOUBLE_EQ(s.RxFrequency, 1420);
    EXPECT_DOUBLE_EQ(s.LnaNoiseFigure, 0.35);
    EXPECT_DOUBLE_EQ(s.Bandwidth, 2500000);
}

TEST(SettingsFile, WritesTheSameBytesBack) {
    std::vector<std::string> lines = handMadeLines();
    lines.insert(lines.end(), {"Home", "1", "2", "3", "4", "5", "N", "6", "7", "JN12AB34"});
    const std::string file = joinCrLf(lines);
    const auto read = splitLines(file);
    // Parsing and re-encoding with the same location records gives the identical bytes, CR LF
    // included. So each value is written back in the text form it was read in, for example
    // "50.5248" and "2.5e+06".
    EXPECT_EQ(encodeSettings(parseSettings(read), locationLinesOf(read)), file);
}

TEST(SettingsFile, NoFileValuesRoundTrip) {
    StationSettings s;
    s.LocationName = "Default";
    s.Latitude = 12.345678; // six significant digits are kept
    s.DataDir = "/data";
    const auto lines = splitLines(encodeSettings(s, {}));
    EXPECT_EQ(lines.size(), 107u);
    const StationSettings back = parseSettings(lines);
    EXPECT_DOUBLE_EQ(back.Latitude, 12.3457);
    EXPECT_EQ(back.SampleRate, 2400000u);
    EXPECT_DOUBLE_EQ(back.Bandwidth, 3000);
    EXPECT_DOUBLE_EQ(back.ScanAccuracy, 0.1);
    EXPECT_EQ(lines[14], "2400000");
    EXPECT_EQ(lines[77], "8888888");
}

TEST(SettingsFile, AcceptsLfOnlyAndExponents) {
    auto lines = handMadeLines();
    lines = withLine(lines, 98, "2.4e+06");
    lines = withLine(lines, 100, "1e-07");
    std::string lf;
    for (const auto& l : lines) lf += l + "\n";
    const StationSettings s = parseSettings(splitLines(lf));
    EXPECT_DOUBLE_EQ(s.RxFrequency, 2400000);
    EXPECT_DOUBLE_EQ(s.LnaNoiseFigure, 0.0000001);
    EXPECT_EQ(s.LocationName, "Effelsberg");
}

// The header must match exactly. Another number, a trailing space, a leading byte-order mark, an
// empty line and lower case all fail, as does an empty line list.
TEST(SettingsFile, HeaderMustMatchExactly) {
    for (const std::string first : {"SARVENHOLT 12", "SARVENHOLT 13 ", "\xEF\xBB\xBFSARVENHOLT 13", "", "sarvenholt 13"}) {
        auto lines = withLine(handMadeLines(), 1, first);
        EXPECT_FALSE(hasValidHeader(lines)) << first;
    }
    EXPECT_FALSE(hasValidHeader({}));
}

TEST(SettingsFile, ConversionErrorsCarryTheOriginalMessages) {
    const auto base = handMadeLines();
    EXPECT_EQ(conversionMessage(withLine(base, 3, "abc")), "'abc' is not a valid floating point value");
    EXPECT_EQ(conversionMessage(withLine(base, 23, "3.7")), "'3.7' is not a valid integer value");
    EXPECT_EQ(conversionMessage(withLine(base, 78, "x")), "'x' is not a valid integer value");
    EXPECT_EQ(conversionMessage(withLine(base, 15, "")), "'' is not a valid integer value");
    // The header alone: the name reads empty and line 3 fails.
    EXPECT_EQ(conversionMessage({"SARVENHOLT 13"}), "'' is not a valid floating point value");
    // Integers saved as integers but read as reals are truncated toward zero.
    EXPECT_EQ(parseSettings(withLine(base, 61, "3.7")).ScanAzMinIndex, 3);
    EXPECT_EQ(parseSettings(withLine(base, 86, "-3.9")).MainWindowSizeSteps, -3);
    EXPECT_NO_THROW(parseSettings(withLine(base, 78, "42")));
}

TEST(SettingsFile, OverLongLinesAreCutAndReadingGoesOn) {
    auto lines = withLine(handMadeLines(), 2, "A location name longer than nineteen");
    lines = withLine(lines, 13, std::string(250, 'Q'));
    const StationSettings s = parseSettings(lines);
    EXPECT_EQ(s.LocationName, "A location name lon");
    EXPECT_EQ(s.QraLocator.size(), 199u);
    EXPECT_DOUBLE_EQ(s.Latitude, 50.5248); // the next lines still read
    EXPECT_DOUBLE_EQ(s.Bandwidth, 2500000);
    // 19 characters of a short line are read whole.
    EXPECT_EQ(parseSettings(withLine(handMadeLines(), 2, "Nineteen characters")).LocationName, "Nineteen characters");
}

// Moving-average lengths go to the nearest allowed value: 0 and -7 become 11, 52 becomes 51, and
// 1000 becomes 401. Sample rates go to the nearest listed rate: 0 becomes 300000, 1100000 becomes
// 1000000, and 3200000 becomes 2400000.
TEST(SettingsFile, UnworkableValuesBecomeTheNearestAllowed) {
    struct Case {
        int32_t movingAverage;
        int32_t expectedMovingAverage;
        uint32_t sampleRate;
        uint32_t expectedRate;
    };
    for (const Case c : {Case{0, 11, 0, 300000}, Case{52, 51, 1100000, 1000000}, Case{1000, 401, 3200000, 2400000},
                         Case{-7, 11, 2400000, 2400000}}) {
        StationSettings s;
        s.MovingAverageLength = c.movingAverage;
        s.SampleRate = c.sampleRate;
        normaliseSettings(s);
        EXPECT_EQ(s.MovingAverageLength, c.expectedMovingAverage);
        EXPECT_EQ(s.SampleRate, c.expectedRate);
    }
    StationSettings s;
    s.MainWindowSizeSteps = 7;
    s.MeterWindowSizeSteps = -9;
    s.BandExplorerWindowSizeSteps = 3;
    s.PlotWindowSizeSteps = -1;
    s.HorizonStep = 0;
    // Each window's size steps have their own limits: main 7 becomes 2, meter -9 becomes -3, band
    // explorer 3 becomes 1, and plot -1 becomes 0. A zero HorizonStep becomes 1.
    normaliseSettings(s);
    EXPECT_EQ(s.MainWindowSizeSteps, 2);
    EXPECT_EQ(s.MeterWindowSizeSteps, -3);
    EXPECT_EQ(s.BandExplorerWindowSizeSteps, 1);
    EXPECT_EQ(s.PlotWindowSizeSteps, 0);
    EXPECT_DOUBLE_EQ(s.HorizonStep, 1);
}

TEST(SettingsFile, ChoicesAreBroughtIntoTheirLists) {
    // Item counts from the lists the windows show: sample rate 3, moving
    // average 9, time stamp 5, Y max 9, Y min 4, meter scale 10; the plot
    // speed slider runs from 5 to 300.
    struct Case {
        int32_t given, sampleRate, movingAverage, timeStamp, yMax, yMin, meter, speed;
    };
    // Each index is clamped into 0 to count - 1. For example, a given value of 9 gives 2, 8, 4, 8,
    // 3 and 9. Plot speed clamps into 5 to 300, so 299 stays, and the extreme int values clamp
    // without wrapping.
    const Case cases[] = {
        {-1, 0, 0, 0, 0, 0, 0, 5},
        {-2147483647, 0, 0, 0, 0, 0, 0, 5},
        {2, 2, 2, 2, 2, 2, 2, 5},
        {3, 2, 3, 3, 3, 3, 3, 5},
        {9, 2, 8, 4, 8, 3, 9, 9},
        {299, 2, 8, 4, 8, 3, 9, 299},
        {2147483647, 2, 8, 4, 8, 3, 9, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        StationSettings s;
        s.SampleRateIndex = s.MovingAverageIndex = s.TimeStampIndex = c.given;
        s.YMaxIndex = s.YMinIndex = s.MeterScaleIndex = s.PlotSpeedPosition = c.given;
        normaliseSettings(s);
        EXPECT_EQ(s.SampleRateIndex, c.sampleRate);
        EXPECT_EQ(s.MovingAverageIndex, c.movingAverage);
        EXPECT_EQ(s.TimeStampIndex, c.timeStamp);
        EXPECT_EQ(s.YMaxIndex, c.yMax);
        EXPECT_EQ(s.YMinIndex, c.yMin);
        EXPECT_EQ(s.MeterScaleIndex, c.meter);
        EXPECT_EQ(s.PlotSpeedPosition, c.speed);
    }
    // Values in range stay as they are: the defaults, for one.
    StationSettings defaults, normalised;
    normaliseSettings(normalised);
    // Normalising the defaults changes nothing, since the encoded bytes are equal.
    EXPECT_EQ(encodeSettings(normalised, {}), encodeSettings(defaults, {}));
}

TEST(SettingsFile, LocationLinesAreKeptWhole) {
    auto lines = handMadeLines();
    std::vector<std::string> records;
    // 25 records of ten lines each, 250 location lines in all.
    for (int r = 0; r < 25; ++r) // more than the 19 records of the original's table
        for (int l = 0; l < 10; ++l) records.push_back("rec" + std::to_string(r) + "-" + std::to_string(l));
    records[37] = std::string(300, 'x'); // longer than any line limit
    lines.insert(lines.end(), records.begin(), records.end());
    std::string file = joinCrLf(lines);
    file.resize(file.size() - 2); // a last line without a line break is a line
    // A 300-character record comes back whole, and the last line counts even though its line break
    // was removed.
    EXPECT_EQ(locationLinesOf(splitLines(file)), records);
    // No marker: no location lines.
    auto noMarker = handMadeLines();
    noMarker.pop_back();
    noMarker.push_back("rec");
    EXPECT_TRUE(locationLinesOf(noMarker).empty());
}

// A value line that reads "SARVENHOLT LOCATIONS" (the 199-character text lines
// can hold it) is a value: the section starts only after the value lines, and
// saving does not copy value lines into the location records.
TEST(SettingsFile, MarkerTextInAValueLineIsNotTheLocationsSection) {
    const std::vector<std::string> records{"Dwingeloo", "52.8", "6.4"};
    for (int lineNumber : {8, 12, 13, 22, 49, 53, 57}) {
        auto lines = withLine(handMadeLines(), lineNumber, LocationsMarker);
        lines.insert(lines.end(), records.begin(), records.end());
        std::string file = joinCrLf(lines);
        // Two saves in a row, as "Save settings" reads the file it writes.
        for (int save = 0; save < 2; ++save) {
            const auto read = splitLines(file);
            EXPECT_EQ(locationLinesOf(read), records) << lineNumber;
            StationSettings s = parseSettings(read);
            normaliseSettings(s);
            file = encodeSettings(s, locationLinesOf(read));
            EXPECT_EQ(splitLines(file).size(), 107u + records.size()) << lineNumber;
            EXPECT_NE(splitLines(file)[static_cast<size_t>(lineNumber - 1)], LocationsMarker) << lineNumber;
        }
    }
    // Too short for the section: no location lines, whatever a value line says.
    EXPECT_TRUE(locationLinesOf(splitLines(joinCrLf(withLine(handMadeLines(), 8, LocationsMarker)))).size() == 0u);
}

// Only the exact marker text and texts containing a line break are refused; near variants with a
// trailing space or in lower case are allowed.
TEST(SettingsFile, TextsThatWouldBreakTheLinesAreNotStored) {
    EXPECT_TRUE(isStorableSettingsText("Sun"));
    EXPECT_TRUE(isStorableSettingsText(""));
    EXPECT_TRUE(isStorableSettingsText("SARVENHOLT LOCATIONS "));
    EXPECT_TRUE(isStorableSettingsText("sarvenholt locations"));
    EXPECT_FALSE(isStorableSettingsText("SARVENHOLT LOCATIONS"));
    EXPECT_FALSE(isStorableSettingsText("Sun\nMoon"));

    // Typed into the state and saved: the value without a file is written.
    StationSettings s;
    s.LatitudeHemisphere = LocationsMarker;
    s.QraLocator = "JO30\nKM65";
    s.Presets[1].Name = LocationsMarker;
    const auto lines = splitLines(encodeSettings(s, {"rec"}));
    ASSERT_EQ(lines.size(), 108u);
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[52], "NA");
    EXPECT_EQ(locationLinesOf(lines), std::vector<std::string>{"rec"});
}
