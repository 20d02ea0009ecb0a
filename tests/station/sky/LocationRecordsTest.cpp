// Location records in the settings file's locations section, and the three
// ways of entering a station position.
#include "platform/core/Errors.h"
#include "station/sky/LocationEntry.h"
#include "station/sky/LocationRecords.h"
#include "station/sky/Locator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace station;

namespace {

// The header and the 105 value lines of a settings file; the locations
// section can only start after them.
std::string valueLines(const char* eol) {
    std::string head = std::string("SARVENHOLT 13") + eol;
    for (int line = 2; line <= 106; ++line) head += "value " + std::to_string(line) + eol;
    return head;
}

// Header, values and the locations marker, all with CRLF ends; each test appends its record lines
// after it.
const std::string SettingsHead = valueLines("\r\n") + "SARVENHOLT LOCATIONS\r\n";

// A record is ten lines: a 40-column first line (name padded to 16, latitude and longitude
// right-aligned in 12 columns each with four decimals), then latitude degrees, minutes, seconds
// and hemisphere, the same four for longitude, and the locator.
const std::string HilltopLines = "Hilltop              40.0021    -74.9958\r\n"
                                 "40\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nFN20MA00\r\n";
// The pole record holds both extreme negative coordinates, so its number columns carry a sign and
// three whole digits.
const std::string SouthPoleLines = "Pole                -90.0000   -180.0000\r\n"
                                   "90\r\n0\r\n0\r\nS\r\n180\r\n0\r\n0\r\nW\r\nAA00AA00\r\n";
// A name of exactly 16 characters fills its column with no padding, and the last line holds a
// lowercase four-character locator.
const std::string ExactLines = "Sixteen-letters!     12.3456      7.8912\r\n"
                               "12\r\n20\r\n44\r\nN\r\n7\r\n53\r\n28\r\nE\r\njo30\r\n";

LocationRecord hilltop() {
    LocationRecord r;
    r.Name = "Hilltop";
    r.Latitude = 40.0021;
    r.Longitude = -74.9958;
    r.LatitudeDeg = 40;
    r.LatitudeMin = 0;
    r.LatitudeSec = 7.56;
    r.LatitudeHemisphere = "N";
    r.LongitudeDeg = 74;
    r.LongitudeMin = 59;
    r.LongitudeSec = 44.88;
    r.LongitudeHemisphere = "W";
    r.QraLocator = "FN20MA00";
    return r;
}

class SettingsFileRecords : public ::testing::Test {
protected:
    // Each test gets its own fixture and so its own temporary folder, and tests never share a
    // settings file.
    std::string path() const { return dir_.filePath("SarvenholtDB.txt").toStdString(); }
    void write(const std::string& bytes) {
        QFile f(QString::fromStdString(path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string read() const {
        QFile f(QString::fromStdString(path()));
        // The "<missing>" text lets a test compare an absent file like any other content.
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        const QByteArray b = f.readAll();
        return std::string(b.constData(), static_cast<size_t>(b.size()));
    }
    static std::string records(int count) {
        std::string text;
        // Records alternate, starting with Hilltop: indexes 0, 2, 4 are Hilltop and 1, 3 the pole.
        for (int i = 0; i < count; ++i) text += i % 2 ? SouthPoleLines : HilltopLines;
        return text;
    }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(LocationRecord, EncodesTheTenLinesInTheirColumns) {
    const std::vector<std::string> lines = encodeLocationRecord(hilltop());
    ASSERT_EQ(lines.size(), 10u);
    // The name is padded to 16, then each coordinate is right-aligned in 12 columns.
    EXPECT_EQ(lines[0], "Hilltop         " "     40.0021" "    -74.9958");
    EXPECT_EQ(lines[0].size(), 40u);
    const std::vector<std::string> rest(lines.begin() + 1, lines.end());
    // Seconds 7.56 and 44.88 are written rounded.
    EXPECT_EQ(rest, (std::vector<std::string>{"40", "0", "8", "N", "74", "59", "45", "W", "FN20MA00"}));
}

// -90 and -180 fill their columns with sign and digits, 25.6 seconds rounds up to 26, 1e-9 prints
// as 0.0000 rather than in exponent form, and 123456.5 still fits 12 columns as 123456.5000.
TEST(LocationRecord, WritesPolesAndLongNamesInFixedNotation) {
    LocationRecord r = hilltop();
    r.Name = "Sixteen-letters!";
    r.Latitude = -90;
    r.Longitude = -180;
    r.LatitudeSec = 25.6;
    EXPECT_EQ(encodeLocationRecord(r)[0], "Sixteen-letters!    -90.0000   -180.0000");
    EXPECT_EQ(encodeLocationRecord(r)[3], "26");
    r.Latitude = 1e-9;
    r.Longitude = 123456.5;
    EXPECT_EQ(encodeLocationRecord(r)[0], "Sixteen-letters!      0.0000 123456.5000");
}

// A record loaded from a hand-edited file may hold any whole number of
// degrees; the written record must read back to it, not to a cut-off text.
TEST(LocationRecord, WritesHugeWholeNumbersInFull) {
    LocationRecord r = hilltop();
    r.LongitudeDeg = 7.7777777777776666e84;
    r.LatitudeSec = -1.7976931348623157e308;
    const std::vector<std::string> lines = encodeLocationRecord(r);
    // The value of order 1e84 is written as all 85 digits; -1.797...e308 takes 309 digits and its
    // sign, 310 characters.
    EXPECT_EQ(lines[5].size(), 85u);
    EXPECT_EQ(lines[5].substr(0, 16), "7777777777777666");
    EXPECT_EQ(lines[3].size(), 310u);
    const LocationRecord back = decodeLocationRecord(lines, 0);
    // Reading these long texts back gives the same doubles exactly.
    EXPECT_EQ(back.LongitudeDeg, r.LongitudeDeg);
    EXPECT_EQ(back.LatitudeSec, r.LatitudeSec);
}

TEST(LocationRecord, RefusesNamesNoRecordCanHold) {
    // An empty text means the name is accepted: the empty name and names up to 16 characters pass,
    // while 17 characters, the locations marker itself or any line break are refused.
    EXPECT_EQ(locationNameRefusal("Hilltop"), "");
    EXPECT_EQ(locationNameRefusal(""), "");
    EXPECT_EQ(locationNameRefusal("Sixteen-letters!"), "");
    EXPECT_NE(locationNameRefusal("Seventeen-letters"), "");
    EXPECT_NE(locationNameRefusal("SARVENHOLT LOCATIONS"), "");
    EXPECT_NE(locationNameRefusal("Hill\ntop"), "");
    EXPECT_NE(locationNameRefusal("Hill\rtop"), "");
}

TEST_F(SettingsFileRecords, ListsTheFirstLineOfEveryRecord) {
    write(SettingsHead + HilltopLines + SouthPoleLines + ExactLines);
    const auto list = readLocationList(path());
    ASSERT_TRUE(list);
    // The list holds each record's first line as it stands, padding included.
    EXPECT_EQ(*list, (std::vector<std::string>{"Hilltop              40.0021    -74.9958",
                                               "Pole                -90.0000   -180.0000",
                                               "Sixteen-letters!     12.3456      7.8912"}));
    EXPECT_EQ(locationRecordCount(path()), 3);

    // A section with no records gives a list that is present but empty, unlike a missing section
    // below.
    write(SettingsHead);
    ASSERT_TRUE(readLocationList(path()));
    EXPECT_TRUE(readLocationList(path())->empty());
    // LF line ends read the same.
    write(valueLines("\n") + "SARVENHOLT LOCATIONS\nHilltop               40.0021    -74.9958\n");
    EXPECT_EQ(readLocationList(path())->size(), 1u);
}

TEST_F(SettingsFileRecords, ListsNothingWithoutFileOrSection) {
    // No file gives no list and a count of 0; a file without the marker line also gives no list.
    EXPECT_FALSE(readLocationList(path()));
    EXPECT_EQ(locationRecordCount(path()), 0);
    write("SARVENHOLT 13\r\nHome\r\n");
    EXPECT_FALSE(readLocationList(path()));
}

TEST_F(SettingsFileRecords, AppendsARecordAndKeepsEveryOtherByte) {
    const std::string before = SettingsHead + SouthPoleLines;
    write(before);
    // Success returns an empty text and adds exactly the ten record lines after the existing
    // bytes.
    EXPECT_EQ(appendLocationRecord(path(), hilltop()), "");
    EXPECT_EQ(read(), before + HilltopLines);

    // A last line without its line end gets one, and nothing else changes.
    const std::string unended = SettingsHead + SouthPoleLines.substr(0, SouthPoleLines.size() - 2);
    write(unended);
    EXPECT_EQ(appendLocationRecord(path(), hilltop()), "");
    EXPECT_EQ(read(), unended + "\r\n" + HilltopLines);
}

TEST_F(SettingsFileRecords, AppendsUpToNineteenRecordsAndRefusesTheTwentieth) {
    // With 18 records a 19th is still allowed.
    write(SettingsHead + records(18));
    EXPECT_EQ(locationAppendRefusal(path(), "Hilltop"), "");
    EXPECT_EQ(appendLocationRecord(path(), hilltop()), "");
    EXPECT_EQ(locationRecordCount(path()), 19);

    const std::string full = read();
    EXPECT_EQ(full, SettingsHead + records(18) + HilltopLines);
    // With 19 records the refusal names the limit, append returns that same text, and the file
    // stays byte for byte as it was.
    const std::string why = locationAppendRefusal(path(), "Hilltop");
    EXPECT_NE(why.find("19"), std::string::npos) << why;
    EXPECT_EQ(appendLocationRecord(path(), hilltop()), why);
    EXPECT_EQ(read(), full);
}

TEST_F(SettingsFileRecords, RefusedAppendsWriteNothing) {
    LocationRecord longName = hilltop();
    longName.Name = "Seventeen-letters";
    LocationRecord marker = hilltop();
    marker.Name = "SARVENHOLT LOCATIONS";
    LocationRecord twoLines = hilltop();
    twoLines.Name = "Hill\r\ntop";

    const std::string before = SettingsHead + HilltopLines;
    write(before);
    // Each bad name is refused both by the append and by the check made beforehand, and after the
    // loop the file is unchanged.
    for (const LocationRecord& r : {longName, marker, twoLines}) {
        EXPECT_NE(appendLocationRecord(path(), r), "") << r.Name;
        EXPECT_NE(locationAppendRefusal(path(), r.Name), "") << r.Name;
    }
    EXPECT_EQ(read(), before);

    // Without a locations section a record would land among the values.
    write("SARVENHOLT 13\r\nHome\r\n");
    EXPECT_NE(appendLocationRecord(path(), hilltop()), "");
    EXPECT_EQ(read(), "SARVENHOLT 13\r\nHome\r\n");

    // A missing file is refused too, and the append does not create it.
    QFile::remove(QString::fromStdString(path()));
    EXPECT_NE(appendLocationRecord(path(), hilltop()), "");
    EXPECT_EQ(read(), "<missing>");
}

// A record behind a damaged one would be misread (its lines shifted into
// the damaged record): the section is read whole first, and a damage is
// reported with nothing written.
TEST_F(SettingsFileRecords, ADamagedSectionIsReportedAndNothingIsAppended) {
    // Locations are counted from 1. In the word case a whole pole record follows the damaged one.
    // In the long-name case the 17th character shifts the columns: characters 16 to 27 are "s
    // 40.002", which is read as the latitude.
    const struct {
        const char* what;
        std::string section, message;
    } cases[] = {
        {"the last record cut short by hand", records(5) + "Cut                  40.0021    -74.9958\r\n40\r\n0\r\n8\r\n",
         "The list of locations is damaged: location 6 has 4 of its 10 lines.\nNo location was added."},
        {"a record without its locator", HilltopLines + "Short                40.0021    -74.9958\r\n40\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\n",
         "The list of locations is damaged: location 2 has 9 of its 10 lines.\nNo location was added."},
        {"a word where a number belongs", HilltopLines + "Word                 40.0021    -74.9958\r\n40\r\nforty\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nX\r\n" + SouthPoleLines,
         "The list of locations is damaged: location 2 cannot be read: 'forty' is not a valid floating point value.\nNo location was added."},
        {"a name too long for its columns", "Seventeen-letters     40.0021    -74.9958\r\n40\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nX\r\n",
         "The list of locations is damaged: location 1 cannot be read: 's     40.002' is not a valid floating point value.\nNo location was added."},
    };
    for (const auto& c : cases) {
        const std::string before = SettingsHead + c.section;
        write(before);
        // The check and the append return the same message, and the file keeps every byte.
        EXPECT_EQ(locationAppendRefusal(path(), "Hilltop"), c.message) << c.what;
        EXPECT_EQ(appendLocationRecord(path(), hilltop()), c.message) << c.what;
        EXPECT_EQ(read(), before) << c.what;
    }
    // Whole records of any kind the rules accept are no damage.
    write(SettingsHead + records(3) + ExactLines);
    EXPECT_EQ(locationAppendRefusal(path(), "Hilltop"), "");
}

TEST_F(SettingsFileRecords, LoadsARecordWithItsNameColumnsAndSignedPosition) {
    write(SettingsHead + HilltopLines + SouthPoleLines + ExactLines);
    const auto r = readLocationRecord(path(), 0);
    ASSERT_TRUE(r);
    // The loaded name keeps its padding to 16 columns, and LatitudeSec is the 8 in the file, not
    // hilltop()'s 7.56.
    EXPECT_EQ(r->Name, "Hilltop         ");
    EXPECT_DOUBLE_EQ(r->Latitude, 40.0021);
    EXPECT_DOUBLE_EQ(r->Longitude, -74.9958);
    EXPECT_EQ(r->LatitudeSec, 8);
    EXPECT_EQ(r->LongitudeMin, 59);
    EXPECT_EQ(r->LatitudeHemisphere, "N");
    EXPECT_EQ(r->LongitudeHemisphere, "W");
    EXPECT_EQ(r->QraLocator, "FN20MA00");

    const auto pole = readLocationRecord(path(), 1);
    ASSERT_TRUE(pole);
    // The signed decimal columns give -90 and -180 directly.
    EXPECT_EQ(pole->Latitude, -90);
    EXPECT_EQ(pole->Longitude, -180);
    const auto exact = readLocationRecord(path(), 2);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->Name, "Sixteen-letters!");
    EXPECT_EQ(exact->QraLocator, "jo30");
    // Index 3 is past the three records and gives no record, with no exception.
    EXPECT_FALSE(readLocationRecord(path(), 3));
}

TEST_F(SettingsFileRecords, AppendedRecordsLoadBack) {
    write(SettingsHead);
    LocationRecord r = hilltop();
    r.Name = "Sixteen-letters!";
    r.Latitude = 89.9999;
    r.Longitude = 180;
    // 89.9999 and 180 need no more than four decimals, so they load back unchanged.
    ASSERT_EQ(appendLocationRecord(path(), r), "");
    const auto back = readLocationRecord(path(), 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, r.Name);
    EXPECT_DOUBLE_EQ(back->Latitude, 89.9999);
    EXPECT_DOUBLE_EQ(back->Longitude, 180);
}

TEST_F(SettingsFileRecords, BrokenRecordsReportConversionErrors) {
    // A name too long for its columns (written by another program), a record
    // cut short, and a word where a number belongs.
    write(SettingsHead + "Seventeen-letters     40.0021    -74.9958\r\n40\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nX\r\n" +
          "Cut                  40.0021    -74.9958\r\n40\r\n0\r\n" );
    // Unlike the listing, loading a broken record throws EConvertError; index 1 is the cut record,
    // which has only three lines after its first.
    EXPECT_THROW(readLocationRecord(path(), 0), platform::EConvertError);
    EXPECT_THROW(readLocationRecord(path(), 1), platform::EConvertError);
    // Here "forty" stands in the latitude degrees line, and the exception text quotes it.
    write(SettingsHead + "Word                 40.0021    -74.9958\r\nforty\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nX\r\n");
    try {
        readLocationRecord(path(), 0);
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'forty' is not a valid floating point value");
    }
}

TEST_F(SettingsFileRecords, DeletesTheWholeFile) {
    write(SettingsHead + HilltopLines);
    // Deleting reports true both when the file exists and when it is already gone.
    EXPECT_TRUE(deleteSettingsFile(path()));
    EXPECT_EQ(read(), "<missing>");
    EXPECT_TRUE(deleteSettingsFile(path()));
}

TEST(LocationEntry, DegreesMinutesSecondsGiveTheLiftedDecimalPosition) {
    const LocationRecord station = hilltop();
    // {45, 30, 0} is exactly 45.5, yet the expected latitude is 45.500001, the lift the test's
    // name refers to; the name is kept and the locator is recomputed from the new position.
    LocationEntry e = dmsLocationEntry(station, {45, 30, 0}, false, {6, 53, 0.4}, false);
    ASSERT_EQ(e.refusal, "");
    EXPECT_NEAR(e.location.Latitude, 45.500001, 1e-12);
    EXPECT_EQ(e.location.Name, "Hilltop");
    EXPECT_EQ(e.location.LatitudeHemisphere, "N");
    EXPECT_EQ(e.location.QraLocator, LatLonToLocator(e.location.Latitude, e.location.Longitude));
    // South and west negate the decimal values, but LatitudeDeg stays 45 and the sign shows only
    // in the hemisphere letter.
    e = dmsLocationEntry(station, {45, 30, 0}, true, {6, 53, 0.4}, true);
    EXPECT_NEAR(e.location.Latitude, -45.500001, 1e-12);
    EXPECT_EQ(e.location.LatitudeHemisphere, "S");
    EXPECT_EQ(e.location.LongitudeHemisphere, "W");
    EXPECT_EQ(e.location.LatitudeDeg, 45);
    e = dmsLocationEntry(station, {45, 31, 0}, true, {0, 0, 0}, false);
    // 45 + 31/60 = 45.516667, plus the same 0.000001 lift, negated for south.
    EXPECT_NEAR(e.location.Latitude, -45.516668, 5e-7);
    // Minutes of 60 are accepted.
    EXPECT_EQ(dmsLocationEntry(station, {10, 60, 0}, false, {0, 0, 0}, false).refusal, "");
}

TEST(LocationEntry, OutOfRangeEntriesAreRefusedAndChangeNothing) {
    const LocationRecord station = hilltop();
    struct Case {
        DmsAngle lat, lon;
        const char* refusal;
    };
    // 90° 30' is over 90 though its degrees alone are not, 180° 0' 1" is over 180 by one second,
    // and 60.5 seconds is refused while 60 minutes are accepted above.
    for (const Case& c : {Case{{91, 0, 0}, {0, 0, 0}, "Must be <= 90"}, Case{{90, 30, 0}, {0, 0, 0}, "Must be <= 90"},
                          Case{{0, 0, 0}, {181, 0, 0}, "Must be <= 180"}, Case{{0, 0, 0}, {180, 0, 1}, "Must be <= 180"},
                          Case{{0, 61, 0}, {0, 0, 0}, "Must be <=60"}, Case{{0, 0, 60.5}, {0, 0, 0}, "Must be <=60"},
                          Case{{0, 0, -1}, {0, 0, 0}, "Must be >= 0"}}) {
        const LocationEntry e = dmsLocationEntry(station, c.lat, false, c.lon, false);
        EXPECT_EQ(e.refusal, c.refusal);
        // A refused entry returns the station's record unchanged.
        EXPECT_EQ(e.location.Latitude, station.Latitude);
        EXPECT_EQ(e.location.QraLocator, station.QraLocator);
    }
    // The bool chooses the longitude limit (true, -180) or the latitude limit (false, -90).
    EXPECT_EQ(dmsFieldRefusal(DmsPart::Degrees, -181, true), "Must be >= -180");
    EXPECT_EQ(dmsFieldRefusal(DmsPart::Degrees, -91, false), "Must be >= -90");
    for (const auto& [lat, lon, refusal] : {std::tuple{90.0001, 0.0, "Must be <= 90"}, std::tuple{-90.5, 0.0, "Must be >= -90"},
                                            std::tuple{0.0, 180.01, "Must be <= 180"}, std::tuple{0.0, -200.0, "Must be >= -180"}}) {
        const LocationEntry e = decimalLocationEntry(station, lat, lon);
        EXPECT_EQ(e.refusal, refusal);
        EXPECT_EQ(e.location.Longitude, station.Longitude);
    }
    // SS lies past R, the last Maidenhead field letter, so the locator is refused and the
    // station's own is kept.
    const LocationEntry e = locatorLocationEntry(station, "SS00");
    EXPECT_EQ(e.refusal, InvalidLocatorMessage);
    EXPECT_EQ(e.location.QraLocator, station.QraLocator);
}

TEST(LocationEntry, TheExactEdgesAreValidPositions) {
    const LocationRecord station = hilltop();
    LocationEntry e = dmsLocationEntry(station, {90, 0, 0}, false, {180, 0, 0}, false);
    ASSERT_EQ(e.refusal, "");
    EXPECT_EQ(e.location.Latitude, 90);
    EXPECT_EQ(e.location.Longitude, 180);
    // Exactly 90 and 180 map to RR99XX99, the last square on every level; -90 and -180 below map
    // to AA00AA00, the first.
    EXPECT_EQ(e.location.QraLocator, "RR99XX99");
    e = decimalLocationEntry(station, -90, -180);
    ASSERT_EQ(e.refusal, "");
    EXPECT_EQ(e.location.QraLocator, "AA00AA00");
    e = decimalLocationEntry(station, 90, 180);
    EXPECT_EQ(e.location.QraLocator, "RR99XX99");
}

TEST(LocationEntry, DecimalDegreesDeriveDegreesMinutesSecondsAndLetters) {
    const LocationRecord station = hilltop();
    // 0.5° is 0° 30' 0"; for -0.5 the degree part must be +0, not -0, with the west side given by
    // W.
    LocationEntry e = decimalLocationEntry(station, 0.5, -0.5);
    EXPECT_EQ(e.location.LatitudeDeg, 0);
    EXPECT_EQ(e.location.LatitudeMin, 30);
    EXPECT_NEAR(e.location.LatitudeSec, 0, 1e-9);
    EXPECT_EQ(e.location.LatitudeHemisphere, "N");
    EXPECT_EQ(e.location.LongitudeMin, 30);
    EXPECT_EQ(e.location.LongitudeHemisphere, "W");
    EXPECT_FALSE(std::signbit(e.location.LongitudeDeg));
    e = decimalLocationEntry(station, 40.0021, -74.9958);
    EXPECT_EQ(e.location.QraLocator, "FN20MA00");
    EXPECT_EQ(e.location.LatitudeDeg, 40);
    EXPECT_EQ(e.location.LatitudeMin, 0);
    // An entered position keeps the unrounded 7.56 seconds, unlike the 8 in a written record.
    EXPECT_NEAR(e.location.LatitudeSec, 7.56, 1e-6);
}

TEST(LocationEntry, ALocatorGivesItsPositionAndIsKeptAsTyped) {
    const LocationEntry e = locatorLocationEntry(hilltop(), "fn20");
    ASSERT_EQ(e.refusal, "");
    EXPECT_NEAR(e.location.Latitude, 40.479167, 5e-7);
    EXPECT_NEAR(e.location.Longitude, -75.291667, 5e-7);
    // The locator stays lowercase, as typed, while latitude and longitude come from decoding it.
    EXPECT_EQ(e.location.QraLocator, "fn20");
    // 40 28' 45" N, 75 17' 30" W
    EXPECT_EQ(e.location.LatitudeDeg, 40);
    EXPECT_EQ(e.location.LatitudeMin, 28);
    EXPECT_NEAR(e.location.LatitudeSec, 45, 1e-6);
    EXPECT_EQ(e.location.LongitudeDeg, 75);
    EXPECT_EQ(e.location.LongitudeMin, 17);
    EXPECT_NEAR(e.location.LongitudeSec, 30, 1e-6);
    EXPECT_EQ(e.location.LongitudeHemisphere, "W");
}

// The location window's degree, minute and second fields. Expected texts by
// exact decimal arithmetic (Python's fractions), seconds to four decimals.
TEST(LocationEntry, DmsFieldTextsRoundTheSecondsAndCarrySixty) {
    // Entered texts are minimal, with no padding and seconds trimmed to at most four decimals;
    // calculated texts pad degrees and minutes to at least two digits and always show four second
    // decimals.
    struct Case {
        double degrees;
        DmsTexts entered, calculated;
    };
    for (const Case& c : {Case{13.4, {"13", "24", "0"}, {"13", "24", "00.0000"}},
                          Case{52.5, {"52", "30", "0"}, {"52", "30", "00.0000"}},
                          Case{-33.9, {"33", "54", "0"}, {"33", "54", "00.0000"}},
                          Case{0.1, {"0", "6", "0"}, {"00", "06", "00.0000"}},
                          Case{179.9999, {"179", "59", "59.64"}, {"179", "59", "59.6400"}},
                          Case{-179.9999, {"179", "59", "59.64"}, {"179", "59", "59.6400"}}}) {
        SCOPED_TRACE(c.degrees);
        // 179.9999: 0.9999 × 60 = 59.994 minutes, 0.994 × 60 = 59.64 seconds; a negative angle
        // gives the same unsigned texts.
        const DmsAngle angle = degreesToDms(c.degrees).angle;
        for (const auto& [shown, expected] : {std::pair{enteredDmsTexts(angle), c.entered}, std::pair{calculatedDmsTexts(angle), c.calculated}}) {
            EXPECT_EQ(shown.Deg, expected.Deg);
            EXPECT_EQ(shown.Min, expected.Min);
            EXPECT_EQ(shown.Sec, expected.Sec);
        }
    }
    // Angles as a record or a typed entry leaves them.
    struct Held {
        DmsAngle angle;
        DmsTexts entered, calculated;
    };
    // Seconds round to four decimals before carrying: 59.99994 stays 59.9999, 59.999951 rounds to
    // 60 and becomes the next minute, and 10° 59' 59.99996 carries twice to 11°. An angle holding
    // 60 seconds or 60 minutes carries up as well, and 1.28e-12 seconds shows as 0.
    for (const Held& h : {Held{{43, 5, 31.92}, {"43", "5", "31.92"}, {"43", "05", "31.9200"}},
                          Held{{13, 24, 1.27897692436818e-12}, {"13", "24", "0"}, {"13", "24", "00.0000"}},
                          Held{{45, 30, 59.99994}, {"45", "30", "59.9999"}, {"45", "30", "59.9999"}},
                          Held{{45, 30, 59.999951}, {"45", "31", "0"}, {"45", "31", "00.0000"}},
                          Held{{10, 59, 59.99996}, {"11", "0", "0"}, {"11", "00", "00.0000"}},
                          Held{{89, 59, 60}, {"90", "0", "0"}, {"90", "00", "00.0000"}},
                          Held{{0, 60, 0}, {"1", "0", "0"}, {"01", "00", "00.0000"}},
                          Held{{7, 53, 28.12346}, {"7", "53", "28.1235"}, {"07", "53", "28.1235"}}}) {
        SCOPED_TRACE(h.entered.Sec);
        for (const auto& [shown, expected] : {std::pair{enteredDmsTexts(h.angle), h.entered}, std::pair{calculatedDmsTexts(h.angle), h.calculated}}) {
            EXPECT_EQ(shown.Deg, expected.Deg);
            EXPECT_EQ(shown.Min, expected.Min);
            EXPECT_EQ(shown.Sec, expected.Sec);
        }
    }
}
