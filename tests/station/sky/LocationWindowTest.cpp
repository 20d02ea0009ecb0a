// The location window: entering a position three ways, naming and keeping it
// in the settings file's list, choosing a stored one, and deleting the file.
#include "support/StationFixture.h"

#include "platform/core/FileIO.h"
#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/core/SettingsFile.h"
#include "station/sky/LocationEntry.h"
#include "station/sky/LocationWindow.h"
#include "station/sky/Locator.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <map>
#include <tuple>

using testsupport::StationFixture;

namespace {

const std::string Hilltop = "Hilltop              40.0021    -74.9958\r\n"
                            "40\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nFN20MA00\r\n";
const std::string Pole = "Pole                -90.0000   -180.0000\r\n"
                         "90\r\n0\r\n0\r\nS\r\n180\r\n0\r\n0\r\nW\r\nAA00AA00\r\n";
// Four decimals that six significant digits cannot keep.
const std::string Reef = "Reef                -12.3456    123.4567\r\n"
                         "12\r\n20\r\n44\r\nS\r\n123\r\n27\r\n24\r\nE\r\nPH17RP00\r\n";
// 50.7374 N, 7.0982 E: 50 44' 14.64", 7 5' 53.52".
const std::string Bonn = "Bonn                 50.7374      7.0982\r\n"
                         "50\r\n44\r\n15\r\nN\r\n7\r\n5\r\n54\r\nE\r\nJO30NR16\r\n";
const std::string Broken = "Broken               40.0021    -74.9958\r\n"
                           "40\r\nzero\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nFN20MA00\r\n";

} // namespace

class LocationWindowTest : public StationFixture {
protected:
    // Runs before every test: the windows must exist before the main window can write a settings
    // file, and the dialog log is cleared only after that write, so any dialog raised by this
    // setup is not counted by a test's checks on dialogs.
    void SetUp() override {
        createAllWindows();
        // A settings file as the station writes it, with no record yet.
        mainWindow->onSaveSettingsClicked();
        dialogs->entries.clear();
    }
    // Every helper below reads or writes this one file in the program directory, so each test
    // works on the same settings file the station itself uses.
    std::string path() const { return (programDir() + "/SarvenholtDB.txt").toStdString(); }
    // A file that cannot be read yields the text "<missing>", so a test can check by plain
    // comparison that the file has been deleted.
    std::string read() const { return platform::readFileBytes(path()).value_or("<missing>"); }
    // Rewrites the whole file as its current bytes followed by the given bytes. The check expects
    // an empty string back from the write, and any other text fails the test at once.
    void appendBytes(const std::string& bytes) { ASSERT_EQ(platform::writeFileAtomically(path(), read() + bytes), ""); }
    std::vector<std::string> lines() const { return station::splitLines(read()); }
    // The lines that station::locationLinesOf takes as stored location records. Tests compare them
    // with splitLines of the record strings above, so a record must be stored line for line.
    std::vector<std::string> section() const { return station::locationLinesOf(lines()); }
    // Collects the text of every row of the window's list in order. Judging by the later tests,
    // the list holds each record's header line and then one trailing empty row while the file
    // exists.
    QStringList listed() const {
        QStringList l;
        for (int i = 0; i < locationWindow->locationList->count(); ++i) l << locationWindow->locationList->item(i)->text();
        return l;
    }
    // Opens the window through the main window's own button handler, as a user would, so the
    // fields are filled from the station's current values.
    void open() { mainWindow->onEnterLocationClicked(); }
    // Switches to decimal entry before typing. Each setText runs the field's own check and
    // recalculation, and the confirm step then hands the position to the station.
    void enterDecimal(const char* lat, const char* lon) {
        locationWindow->onDecimalClicked();
        locationWindow->latitudeDegEdit->setText(lat);
        locationWindow->longitudeDegEdit->setText(lon);
        locationWindow->onConfirmDecimalClicked();
    }
    // Selects a row and then runs the choice handler inside platform::guarded. A later test
    // expects an exception from a broken record to be logged as a dialog entry of kind Exception,
    // so the test carries on and can check that nothing changed.
    void click(int row) {
        locationWindow->locationList->setCurrentRow(row);
        platform::guarded([] { locationWindow->onLocationChosen(); });
    }
};

// Sets a complete station position by hand. Opening must copy it into the fields, but closing must
// never copy anything back.
TEST_F(LocationWindowTest, OpeningFillsTheFieldsAndChangesNothingOfTheStation) {
    mainWindow->LocationName = "Home";
    mainWindow->Latitude = -33.912345;
    mainWindow->Longitude = -18.4;
    mainWindow->LatitudeDeg = 33;
    mainWindow->LatitudeMin = 54;
    mainWindow->LatitudeSec = 44.442;
    mainWindow->LatitudeHemisphere = "S";
    mainWindow->LongitudeDeg = 18;
    mainWindow->LongitudeMin = 24;
    mainWindow->LongitudeSec = 0;
    mainWindow->LongitudeHemisphere = "W";
    mainWindow->QraLocator = "IF06";
    // The second round shows that the first close left both the window and the station as they
    // were.
    for (int twice = 0; twice < 2; ++twice) {
        open();
        EXPECT_TRUE(locationWindow->isVisible());
        EXPECT_EQ(locationWindow->northSouthButton->text(), "S");
        EXPECT_EQ(locationWindow->eastWestButton->text(), "W");
        EXPECT_EQ(locationWindow->latitudeDegreesEdit->text(), "33");
        EXPECT_EQ(locationWindow->latitudeSecondsEdit->text(), "44.442");
        EXPECT_EQ(locationWindow->locatorEdit->text(), "IF06");
        // The decimal field shows four decimals, so -33.912345 appears as -33.9123, while the
        // station keeps every digit (checked at 98).
        EXPECT_EQ(locationWindow->latitudeDegEdit->text(), "-33.9123");
        // The name field shows the prompt text, not the station's name "Home".
        EXPECT_EQ(locationWindow->locationNameEdit->text(), "Enter Location");
        EXPECT_EQ(mainWindow->LocationName, "Home");
        EXPECT_EQ(mainWindow->Latitude, -33.912345);
        EXPECT_EQ(mainWindow->Longitude, -18.4);
        EXPECT_EQ(mainWindow->QraLocator, "IF06");
        locationWindow->onCloseClicked();
        EXPECT_FALSE(locationWindow->isVisible());
    }
    mainWindow->onSaveSettingsClicked();
    // Index 1 of the settings file is the location name line, so the name set by hand is written
    // unchanged.
    EXPECT_EQ(lines()[1], "Home");
    // The message after << is built only when the expectation fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(dialogs->entries.empty()) << dialogs->texts().front().toStdString();
}

// In degree/minute/second mode every setText recalculates the derived decimal field at once. For
// example, 45° 30' 0" gives 45 + 30/60 = 45.5, shown as "45.5000".
TEST_F(LocationWindowTest, DegreesMinutesSecondsShowTheirResultsAndApplyOnConfirm) {
    open();
    const double before = mainWindow->Latitude;
    locationWindow->onDmsClicked();
    EXPECT_TRUE(locationWindow->latitudeDegreesEdit->isEnabled());
    EXPECT_FALSE(locationWindow->latitudeDegEdit->isEnabled());
    locationWindow->northSouthButton->setText("N");
    locationWindow->longitudeDegreesEdit->setText("6");
    locationWindow->longitudeMinutesEdit->setText("53");
    locationWindow->longitudeSecondsEdit->setText("0.4");
    locationWindow->latitudeDegreesEdit->setText("45");
    locationWindow->latitudeMinutesEdit->setText("30");
    locationWindow->latitudeSecondsEdit->setText("0");
    EXPECT_EQ(locationWindow->calculatedDecimalLatitudeEdit->text(), "45.5000");
    // Toggling the hemisphere button flips N to S, and the derived value changes sign without
    // anything being retyped.
    locationWindow->onNorthSouthClicked();
    EXPECT_EQ(locationWindow->northSouthButton->text(), "S");
    EXPECT_EQ(locationWindow->calculatedDecimalLatitudeEdit->text(), "-45.5000");
    // 31' gives 45 + 31/60 = 45.51667, shown to four places as "-45.5167".
    locationWindow->latitudeMinutesEdit->setText("31");
    EXPECT_EQ(locationWindow->calculatedDecimalLatitudeEdit->text(), "-45.5167");
    EXPECT_EQ(locationWindow->calculatedLocatorEdit->text().toStdString(), station::LatLonToLocator(-45.516668, 6.883445));
    // Nothing reaches the station before "Confirm".
    EXPECT_EQ(mainWindow->LatitudeHemisphere, "N");
    EXPECT_EQ(mainWindow->Latitude, before);

    // Only confirming moves the position, hemisphere, minutes and locator into the station and the
    // main window's label. After that the entry fields are locked and naming, saving and the list
    // become usable.
    locationWindow->onConfirmDmsClicked();
    EXPECT_NEAR(mainWindow->Latitude, -45.516668, 5e-7);
    EXPECT_EQ(mainWindow->LatitudeHemisphere, "S");
    EXPECT_EQ(mainWindow->LatitudeMin, 31);
    EXPECT_EQ(mainWindow->QraLocator, locationWindow->calculatedLocatorEdit->text().toStdString());
    EXPECT_EQ(mainWindow->latitudeValueLabel->text(), "-45.5167");
    EXPECT_FALSE(locationWindow->latitudeDegreesEdit->isEnabled());
    EXPECT_TRUE(locationWindow->locationNameEdit->isEnabled());
    EXPECT_TRUE(locationWindow->saveDataButton->isEnabled());
    EXPECT_TRUE(locationWindow->locationList->isEnabled());
}

// Each field is checked as soon as its text changes. A refused value raises a dialog and leaves
// the derived fields showing what they showed before.
TEST_F(LocationWindowTest, OutOfRangeEntriesAreRefusedAndTheStationStays) {
    open();
    const double lat = mainWindow->Latitude, lon = mainWindow->Longitude;
    const std::string locator = mainWindow->QraLocator;
    locationWindow->onDmsClicked();
    const QString shown = locationWindow->calculatedDecimalLatitudeEdit->text();
    locationWindow->latitudeDegreesEdit->setText("91");
    EXPECT_TRUE(dialogs->contains("Must be <= 90"));
    EXPECT_EQ(locationWindow->calculatedDecimalLatitudeEdit->text(), shown);
    locationWindow->onConfirmDmsClicked();
    EXPECT_EQ(dialogs->texts().back(), "Must be <= 90");
    // 90° and 30' each pass their own field check, but together they lie past the pole, so
    // confirming refuses them with the latitude limit message.
    locationWindow->latitudeDegreesEdit->setText("90");
    locationWindow->latitudeMinutesEdit->setText("61");
    EXPECT_EQ(dialogs->texts().back(), "Must be <=60");
    locationWindow->latitudeMinutesEdit->setText("30");
    locationWindow->onConfirmDmsClicked();
    EXPECT_EQ(dialogs->texts().back(), "Must be <= 90");
    EXPECT_TRUE(locationWindow->latitudeDegreesEdit->isEnabled()); // still open for a correction

    // The decimal fields have their own limits: 95 is refused against 90, and -180.5 is refused
    // against -180.
    locationWindow->onDecimalClicked();
    locationWindow->latitudeDegEdit->setText("95");
    EXPECT_EQ(dialogs->texts().back(), "Must be <= 90");
    locationWindow->longitudeDegEdit->setText("-180.5");
    EXPECT_EQ(dialogs->texts().back(), "Must be >= -180");
    locationWindow->onConfirmDecimalClicked();

    // The edge test below shows R as the highest field letter, and "SS00" has letters beyond that,
    // so its confirmation is refused with the station's locator message.
    locationWindow->onLocatorClicked();
    locationWindow->locatorEdit->setText("SS00");
    locationWindow->onConfirmLocatorClicked();
    EXPECT_EQ(dialogs->texts().back(), station::InvalidLocatorMessage);

    // None of the three refused confirmations reached the station, and saving stays disabled
    // because no entry was ever accepted.
    EXPECT_EQ(mainWindow->Latitude, lat);
    EXPECT_EQ(mainWindow->Longitude, lon);
    EXPECT_EQ(mainWindow->QraLocator, locator);
    EXPECT_FALSE(locationWindow->saveDataButton->isEnabled());
}

// 90° N and 180° E lie exactly on the upper limits, and both are accepted. The locator uses the
// highest letter and digit of every pair rather than running past the grid.
TEST_F(LocationWindowTest, TheExactNorthEastEdgeIsAValidLocation) {
    open();
    locationWindow->onDmsClicked();
    locationWindow->northSouthButton->setText("N");
    locationWindow->eastWestButton->setText("E");
    for (auto [e, t] : {std::pair{locationWindow->latitudeDegreesEdit, "90"}, {locationWindow->latitudeMinutesEdit, "0"}, {locationWindow->latitudeSecondsEdit, "0"},
                        {locationWindow->longitudeDegreesEdit, "180"}, {locationWindow->longitudeMinutesEdit, "0"}, {locationWindow->longitudeSecondsEdit, "0"}})
        e->setText(t);
    locationWindow->onConfirmDmsClicked();
    EXPECT_EQ(mainWindow->Latitude, 90);
    EXPECT_EQ(mainWindow->Longitude, 180);
    EXPECT_EQ(mainWindow->QraLocator, "RR99XX99");
}

// A decimal entry fills derived fields padded to two digits, with seconds to four decimals. For
// example, 0.5° gives 00° 30' 00.0000".
TEST_F(LocationWindowTest, DecimalEntryDerivesTheCalculatedFields) {
    open();
    locationWindow->onDecimalClicked();
    locationWindow->latitudeDegEdit->setText("0.5");
    EXPECT_EQ(locationWindow->calculatedNorthSouthButton->text(), "N");
    EXPECT_EQ(locationWindow->calculatedLatitudeDegreesEdit->text(), "00");
    EXPECT_EQ(locationWindow->calculatedLatitudeMinutesEdit->text(), "30");
    EXPECT_EQ(locationWindow->calculatedLatitudeSecondsEdit->text(), "00.0000");
    // A negative value with zero whole degrees still gives S, and the minutes keep their magnitude
    // of 30.
    locationWindow->latitudeDegEdit->setText("-0.5");
    EXPECT_EQ(locationWindow->calculatedNorthSouthButton->text(), "S");
    EXPECT_EQ(locationWindow->calculatedLatitudeMinutesEdit->text(), "30");
    // A comma as the decimal sign is refused with a message naming the separator to use.
    locationWindow->latitudeDegEdit->setText("45,5");
    EXPECT_EQ(dialogs->texts().back(), "ERROR: Please use . as decimal separator");
    // An empty field raises no dialog, so the count stays at the two already logged.
    locationWindow->latitudeDegEdit->setText("");
    EXPECT_EQ(dialogs->texts().size(), 2u);

    // -74.9958 gives 0.9958 × 60 = 59.748, so the longitude minutes are 59 and the hemisphere is
    // W.
    enterDecimal("40.0021", "-74.9958");
    EXPECT_EQ(mainWindow->QraLocator, "FN20MA00");
    EXPECT_EQ(mainWindow->Latitude, 40.0021);
    EXPECT_EQ(mainWindow->LongitudeHemisphere, "W");
    EXPECT_EQ(mainWindow->LongitudeMin, 59);
}

// A decimal entry leaves seconds with more digits than their fields could
// show; those fields are disabled then, so the user could not scroll them:
// they show whole, to four decimals, when the window opens again.
TEST_F(LocationWindowTest, SecondsLeftByADecimalEntryShowWholeFromTheirFirstDigit) {
    open();
    // Real mouse and key events run the widgets' own signals, not only the slots. Ctrl+A selects
    // the old text so the typed digits replace it.
    QTest::mouseClick(locationWindow->decimalOption, Qt::LeftButton);
    for (const auto& [field, typed] : {std::pair{locationWindow->latitudeDegEdit, "45.1234"}, std::pair{locationWindow->longitudeDegEdit, "123.4567"}}) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), typed);
    }
    QTest::mouseClick(locationWindow->confirmDecimalButton, Qt::LeftButton);
    QTest::mouseClick(locationWindow->closeButton, Qt::LeftButton);
    ASSERT_FALSE(locationWindow->isVisible());
    open();
    // 0.1234 degrees are 7' 24.24", 0.4567 degrees 27' 24.12".
    for (const auto& [field, seconds] : {std::pair{locationWindow->latitudeSecondsEdit, "24.24"}, std::pair{locationWindow->longitudeSecondsEdit, "24.12"}}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(field->text().toStdString(), seconds);
        // The whole seconds text must fit inside the field's content area.
        EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(field->text()), field->contentsRect().width());
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(field->cursorPosition(), 0);
        // Painting lays out the text, so the next check sees where the text actually scrolled to.
        // Position 0 next to the left edge means the first digit is visible.
        field->grab(); // a field scrolls its text when it paints
        EXPECT_EQ(field->cursorPositionAt(QPoint(field->contentsRect().left() + 3, field->height() / 2)), 0);
    }
}

// A decimal entry leaves floating-point rests in the seconds (13.4 degrees
// are 13 24' 1.28E-12"; -33.9 are 33 53' 59.99999999999"): the fields show
// them to their last decimal, carried into the minute, never in exponent
// form, while typed, when confirmed and saved, and when the window opens again.
TEST_F(LocationWindowTest, DegreeMinuteSecondFieldsOfADecimalEntryShowRoundedSeconds) {
    // Expected texts, keyed by the unsigned angle: the entered fields are shown trimmed ("0",
    // "6"), and the derived fields are padded ("00", "06", "00.0000").
    struct Shown {
        const char *deg, *min, *sec, *calculatedDeg, *calculatedMin, *calculatedSec;
    };
    // Hand arithmetic: 0.4 x 60 = 24, 0.9 x 60 = 54, 0.1 x 60 = 6,
    // 0.9999 x 60 = 59.994 and 0.994 x 60 = 59.64.
    const std::map<std::string, Shown> shown = {{"13.4", {"13", "24", "0", "13", "24", "00.0000"}},
                                                {"52.5", {"52", "30", "0", "52", "30", "00.0000"}},
                                                {"33.9", {"33", "54", "0", "33", "54", "00.0000"}},
                                                {"0.1", {"0", "6", "0", "00", "06", "00.0000"}},
                                                {"179.9999", {"179", "59", "59.64", "179", "59", "59.6400"}}};
    struct Row {
        const char *name, *lat, *lon;
    };
    // Berlin and Swapped use the same two angles, once as latitude and once as longitude. Cape
    // covers two negative values, and Dateline covers seconds near a full minute: 179.9999 gives
    // 59' 59.64".
    for (const Row& row : {Row{"Berlin", "52.5", "13.4"}, Row{"Swapped", "13.4", "52.5"}, Row{"Cape", "-33.9", "-33.9"},
                           Row{"Tenth", "0.1", "0.1"}, Row{"Dateline", "0.1", "179.9999"}}) {
        SCOPED_TRACE(row.name);
        // Checks both axes in turn. The derived fields are filled by the decimal entry itself, but
        // the entered fields are filled from the station only when the window opens, so they are
        // checked only then.
        auto check = [&](bool enteredToo) {
            for (const auto& [angle, entered, calculated, letter, calculatedLetter] :
                 {std::tuple{row.lat, std::array{locationWindow->latitudeDegreesEdit, locationWindow->latitudeMinutesEdit, locationWindow->latitudeSecondsEdit},
                             std::array{locationWindow->calculatedLatitudeDegreesEdit, locationWindow->calculatedLatitudeMinutesEdit, locationWindow->calculatedLatitudeSecondsEdit},
                             locationWindow->northSouthButton, locationWindow->calculatedNorthSouthButton},
                  std::tuple{row.lon, std::array{locationWindow->longitudeDegreesEdit, locationWindow->longitudeMinutesEdit, locationWindow->longitudeSecondsEdit},
                             std::array{locationWindow->calculatedLongitudeDegreesEdit, locationWindow->calculatedLongitudeMinutesEdit, locationWindow->calculatedLongitudeSecondsEdit},
                             locationWindow->eastWestButton, locationWindow->calculatedEastWestButton}}) {
                SCOPED_TRACE(angle);
                const bool negative = angle[0] == '-';
                // Skips the leading minus by moving the pointer one character, so "-33.9" looks up
                // "33.9". The sign is checked through the hemisphere letter instead.
                const Shown& s = shown.at(negative ? angle + 1 : angle);
                const bool isLatitude = letter == locationWindow->northSouthButton;
                // The derived letter follows the sign and the axis: S or N for latitude, W or E
                // for longitude.
                EXPECT_EQ(calculatedLetter->text().toStdString(), isLatitude ? (negative ? "S" : "N") : (negative ? "W" : "E"));
                EXPECT_EQ(calculated[0]->text().toStdString(), s.calculatedDeg);
                EXPECT_EQ(calculated[1]->text().toStdString(), s.calculatedMin);
                EXPECT_EQ(calculated[2]->text().toStdString(), s.calculatedSec);
                if (!enteredToo) continue;
                EXPECT_EQ(letter->text().toStdString(), calculatedLetter->text().toStdString());
                EXPECT_EQ(entered[0]->text().toStdString(), s.deg);
                EXPECT_EQ(entered[1]->text().toStdString(), s.min);
                EXPECT_EQ(entered[2]->text().toStdString(), s.sec);
                EXPECT_LE(QFontMetrics(entered[2]->font()).horizontalAdvance(entered[2]->text()), entered[2]->contentsRect().width());
            }
        };
        open();
        enterDecimal(row.lat, row.lon);
        check(false);
        locationWindow->locationNameEdit->setText(row.name);
        // Saving a named record makes each row add one record to the file, so all five stay listed
        // for the final count.
        locationWindow->onSaveDataClicked();
        locationWindow->onCloseClicked();
        open();
        check(true);
        // A second opening shows the same.
        locationWindow->onCloseClicked();
        open();
        check(true);
        locationWindow->onCloseClicked();
    }
    EXPECT_TRUE(dialogs->entries.empty()) << dialogs->texts().front().toStdString();
    // Six rows: the five saved records plus the trailing empty row. The log is empty, so no step
    // raised a dialog.
    EXPECT_EQ(locationWindow->locationList->count(), 6);
}

// The derived decimal fields follow the locator as it is typed. A locator that is not valid leaves
// the last valid result showing.
TEST_F(LocationWindowTest, LocatorEntryKeepsTheLocatorAsTyped) {
    open();
    locationWindow->onLocatorClicked();
    locationWindow->locatorEdit->setText("fn20");
    EXPECT_EQ(locationWindow->calculatedLatitudeDegEdit->text(), "40.4792");
    EXPECT_EQ(locationWindow->calculatedLongitudeDegEdit->text(), "-75.2917");
    locationWindow->locatorEdit->setText("fn2"); // invalid: the last valid position stays shown
    EXPECT_EQ(locationWindow->calculatedLatitudeDegEdit->text(), "40.4792");
    locationWindow->locatorEdit->setText("fn20");
    // Confirming takes the position derived from the locator. The locator is kept in lowercase,
    // exactly as typed, and 0.4792 × 60 = 28.75 gives latitude minutes of 28.
    locationWindow->onConfirmLocatorClicked();
    EXPECT_NEAR(mainWindow->Latitude, 40.479167, 5e-7);
    EXPECT_NEAR(mainWindow->Longitude, -75.291667, 5e-7);
    EXPECT_EQ(mainWindow->QraLocator, "fn20");
    EXPECT_EQ(mainWindow->LatitudeMin, 28);
    EXPECT_EQ(mainWindow->LongitudeHemisphere, "W");
}

TEST_F(LocationWindowTest, SaveDataAppendsTheRecordAndListsIt) {
    // A stored record is needed so the new one can be checked to land after it.
    appendBytes(Pole);
    open();
    EXPECT_EQ(listed(), (QStringList{"Pole                -90.0000   -180.0000", ""}));
    enterDecimal("40.0021", "-74.9958");
    locationWindow->locationNameEdit->setText("Hilltop");
    locationWindow->onSaveDataClicked();
    EXPECT_TRUE(dialogs->entries.empty());
    // The station and its label hold the name padded to 16 characters, while the settings line
    // checked next holds the bare name. The test pins both forms.
    EXPECT_EQ(mainWindow->LocationName, "Hilltop         ");
    EXPECT_EQ(lines()[1], "Hilltop");
    // The record section holds the old record and then the new one, and the new record's bytes,
    // line breaks included, end the file.
    EXPECT_EQ(section(), station::splitLines(Pole + Hilltop));
    EXPECT_EQ(read().substr(read().size() - Hilltop.size()), Hilltop);
    EXPECT_EQ(listed(), (QStringList{"Pole                -90.0000   -180.0000",
                                     "Hilltop              40.0021    -74.9958", ""}));
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "Hilltop         ");
}

TEST_F(LocationWindowTest, SaveDataWithoutANameSavesTheSettingsOnly) {
    open();
    mainWindow->LocationName = "Home";
    locationWindow->onSaveDataClicked();
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"Please enter name of location"});
    EXPECT_EQ(lines()[1], "Home");
    EXPECT_TRUE(section().empty());
}

// The 20-character name is refused as it is typed and again on saving. Neither the file nor the
// station takes it.
TEST_F(LocationWindowTest, NamesTooLongAreRefusedBeforeAnythingIsWritten) {
    open();
    enterDecimal("40.0021", "-74.9958");
    const std::string before = read();
    locationWindow->locationNameEdit->setText("SARVENHOLT LOCATIONS");
    EXPECT_EQ(dialogs->texts().back(), "Must be <=15");
    locationWindow->onSaveDataClicked();
    EXPECT_EQ(dialogs->texts().back(), "Must be <=15");
    EXPECT_EQ(read(), before);
    EXPECT_NE(mainWindow->LocationName, "SARVENHOLT LOCATIONS");
}

// Nineteen stored records fill the list to 20 rows with the empty row. A twentieth record is
// refused with a message naming 19, and the file and list stay unchanged.
TEST_F(LocationWindowTest, TheTwentiethRecordIsRefused) {
    std::string nineteen;
    for (int i = 0; i < 19; ++i) nineteen += Hilltop;
    appendBytes(nineteen);
    const std::string before = read();
    open();
    EXPECT_EQ(locationWindow->locationList->count(), 20);
    enterDecimal("10", "10");
    locationWindow->locationNameEdit->setText("Twentieth");
    locationWindow->onSaveDataClicked();
    ASSERT_EQ(dialogs->texts().size(), 1u);
    EXPECT_TRUE(dialogs->texts().front().contains("19"));
    EXPECT_EQ(read(), before);
    EXPECT_EQ(locationWindow->locationList->count(), 20);
}

// Cutting the Pole record before its first hemisphere line leaves its header and three latitude
// lines, so record 6 has 4 of its 10 lines.
TEST_F(LocationWindowTest, SaveDataOnADamagedListReportsItAndWritesNothing) {
    // Five whole records and the first four lines of a sixth, cut by hand.
    std::string damaged;
    for (int i = 0; i < 5; ++i) damaged += Hilltop;
    damaged += Pole.substr(0, Pole.find("S\r\n"));
    appendBytes(damaged);
    mainWindow->LocationName = "Home";
    const std::string before = read();
    open();
    const QStringList listBefore = listed();
    enterDecimal("10", "10");
    locationWindow->locationNameEdit->setText("Valley");
    // The damaged list is reported in a single dialog, and nothing is written: not the file, not
    // the list, not the station's name.
    locationWindow->onSaveDataClicked();
    ASSERT_EQ(dialogs->texts().size(), 1u);
    EXPECT_TRUE(dialogs->texts().front().contains("location 6 has 4 of its 10 lines")) << dialogs->texts().front().toStdString();
    EXPECT_EQ(read(), before);
    EXPECT_EQ(listed(), listBefore);
    EXPECT_FALSE(listed().contains("30"));
    EXPECT_EQ(mainWindow->LocationName, "Home");
}

// Two copies of Hilltop around Pole give three records and the empty row, so there are four rows.
TEST_F(LocationWindowTest, ChoosingARecordMakesItTheStationLocation) {
    appendBytes(Hilltop + Pole + Hilltop);
    open();
    ASSERT_EQ(locationWindow->locationList->count(), 4);
    // Row 3 is the empty row. Choosing it moves the selection to row 2 but loads nothing, and the
    // unchanged latitude shows that row 2 was not loaded either.
    click(3); // the empty entry: the selection moves up, nothing loads
    EXPECT_EQ(locationWindow->locationList->currentRow(), 2);
    EXPECT_NE(mainWindow->Latitude, 40.0021);
    // Choosing Pole loads every field of the record into the station, the labels show them with
    // four decimals, and the window stays open.
    click(1);
    EXPECT_EQ(mainWindow->LocationName, "Pole            ");
    EXPECT_EQ(mainWindow->Latitude, -90);
    EXPECT_EQ(mainWindow->Longitude, -180);
    EXPECT_EQ(mainWindow->LatitudeHemisphere, "S");
    EXPECT_EQ(mainWindow->QraLocator, "AA00AA00");
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "Pole            ");
    EXPECT_EQ(mainWindow->latitudeValueLabel->text(), "-90.0000");
    EXPECT_EQ(mainWindow->longitudeValueLabel->text(), "-180.0000");
    // "Save settings" ran: the file holds the new station and every record.
    EXPECT_EQ(lines()[1], "Pole            ");
    EXPECT_EQ(lines()[2], "-90");
    EXPECT_EQ(section(), station::splitLines(Hilltop + Pole + Hilltop));
    EXPECT_TRUE(locationWindow->isVisible());
}

// Reef's header keeps four decimals, and the station and its labels take them from there.
TEST_F(LocationWindowTest, AChosenRecordKeepsItsFourDecimalsInTheStationAndOnTheLabels) {
    appendBytes(Reef);
    open();
    click(0);
    EXPECT_TRUE(dialogs->entries.empty());
    EXPECT_EQ(mainWindow->Latitude, -12.3456);
    EXPECT_EQ(mainWindow->Longitude, 123.4567);
    EXPECT_EQ(mainWindow->latitudeValueLabel->text(), "-12.3456");
    EXPECT_EQ(mainWindow->longitudeValueLabel->text(), "123.4567");
    // The file keeps its own six significant digits.
    EXPECT_EQ(lines()[2], "-12.3456");
    EXPECT_EQ(lines()[3], "123.457");
}

// The word in Broken's minutes line cannot be read as a number, so choosing it logs one exception
// dialog, and neither the station nor the file changes.
TEST_F(LocationWindowTest, ABrokenRecordReportsItsErrorAndChangesNothing) {
    appendBytes(Broken);
    open();
    const std::string name = mainWindow->LocationName;
    const double lat = mainWindow->Latitude;
    const std::string before = read();
    click(0);
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_TRUE(dialogs->entries[0].text.contains("'zero' is not a valid floating point value"));
    EXPECT_EQ(mainWindow->LocationName, name);
    EXPECT_EQ(mainWindow->Latitude, lat);
    EXPECT_EQ(read(), before);
}

// A location clicked while "Save settings" would be refused (the typed
// frequency box emptied) is refused whole: the message, and the station, the
// main window and the file keep the location chosen before, also for the
// next save and the next start. Clicked again once the box holds a
// frequency, it is taken, shown and saved.
TEST_F(LocationWindowTest, ALocationClickedWhileTheSaveIsRefusedIsNotTaken) {
    // Hilltop is chosen while saving still works, so it becomes the location that every later
    // refusal must keep.
    appendBytes(Hilltop + Bonn);
    open();
    click(0);
    ASSERT_TRUE(dialogs->entries.empty()) << dialogs->texts().front().toStdString();
    ASSERT_EQ(mainWindow->LocationName, "Hilltop         ");
    // After typing a frequency, the box is emptied and a key-up is sent, so the next "Save
    // settings" fails to read an integer from the empty text.
    typeFrequency(QStringLiteral("600"));
    mainWindow->typedFrequencyMhzEdit->clear();
    mainWindow->onTypedFrequencyKeyUp();
    const std::string before = read();

    open();
    // Choosing Bonn runs the save, which fails. The whole choice is then undone: the station's
    // fields, the labels and the file all keep Hilltop.
    click(1);
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"'' is not a valid integer value"});
    EXPECT_EQ(mainWindow->LocationName, "Hilltop         ");
    EXPECT_EQ(mainWindow->Latitude, 40.0021);
    EXPECT_EQ(mainWindow->Longitude, -74.9958);
    EXPECT_EQ(mainWindow->LatitudeMin, 0);
    EXPECT_EQ(mainWindow->LongitudeHemisphere, "W");
    EXPECT_EQ(mainWindow->QraLocator, "FN20MA00");
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "Hilltop         ");
    EXPECT_EQ(mainWindow->latitudeValueLabel->text(), "40.0021");
    EXPECT_EQ(read(), before);
    EXPECT_EQ(mainWindow->FrequencySliderMode, 0);

    // With a frequency in the box again, the save succeeds. The file's name line and its locator
    // line at index 12 still describe Hilltop.
    typeFrequency(QStringLiteral("700"));
    mainWindow->onSaveSettingsClicked();
    EXPECT_EQ(lines()[1], "Hilltop         ");
    EXPECT_EQ(lines()[12], "FN20MA00");
    // Building the windows again reads the file, so the labels show that Hilltop survived to the
    // next start.
    destroyWindows();
    createAllWindows();
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "Hilltop         ");
    EXPECT_EQ(mainWindow->longitudeValueLabel->text(), "-74.9958");

    dialogs->entries.clear();
    open();
    // With saving working, the same click loads Bonn. The longitude label pads 7.0982 to
    // "07.0982", and the file gets the new name while keeping both records.
    click(1);
    EXPECT_TRUE(dialogs->entries.empty()) << dialogs->texts().front().toStdString();
    EXPECT_EQ(mainWindow->LocationName, "Bonn            ");
    EXPECT_EQ(mainWindow->QraLocator, "JO30NR16");
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "Bonn            ");
    EXPECT_EQ(mainWindow->latitudeValueLabel->text(), "50.7374");
    EXPECT_EQ(mainWindow->longitudeValueLabel->text(), "07.0982");
    EXPECT_EQ(lines()[1], "Bonn            ");
    EXPECT_EQ(section(), station::splitLines(Hilltop + Bonn));
}

// Answering no to the question deletes nothing and keeps the list at one record plus the empty
// row. The question names the file and warns that every saved setting goes with it.
TEST_F(LocationWindowTest, ResetAsksFirstAndNamesTheFileItDeletes) {
    appendBytes(Hilltop);
    open();
    const std::string before = read();
    dialogs->answers = {false};
    locationWindow->onResetLocationListClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Question);
    EXPECT_TRUE(dialogs->entries[0].text.contains("SarvenholtDB.txt"));
    EXPECT_TRUE(dialogs->entries[0].text.contains("every saved setting"));
    EXPECT_EQ(read(), before);
    EXPECT_EQ(locationWindow->locationList->count(), 2);

    // Answering yes deletes the file and empties the list, with no trailing row. Close and save
    // are disabled, and the name field goes back to its prompt.
    dialogs->answers = {true};
    locationWindow->onResetLocationListClicked();
    EXPECT_EQ(read(), "<missing>");
    EXPECT_EQ(locationWindow->locationList->count(), 0);
    EXPECT_FALSE(locationWindow->closeButton->isEnabled());
    EXPECT_FALSE(locationWindow->saveDataButton->isEnabled());
    EXPECT_EQ(locationWindow->locationNameEdit->text(), "Enter Location");
    // The next "Save settings" writes a file with an empty list.
    mainWindow->onSaveSettingsClicked();
    EXPECT_TRUE(section().empty());
    EXPECT_EQ(lines().back(), "SARVENHOLT LOCATIONS");
}

// The size step stays at 0 when enlarging at full size, and stays at 2 when shrinking past it. At
// step 2 the width is 0.5625 of full, so an 800-pixel window would be 450 pixels wide, and two
// enlargements give back the exact full size.
TEST_F(LocationWindowTest, SizeLevelsRunFromFullSizeToTwoStepsSmaller) {
    const QSize full = locationWindow->size();
    locationWindow->onEnlargeClicked();
    EXPECT_EQ(mainWindow->LocationWindowSizeSteps, 0);
    locationWindow->onShrinkClicked();
    locationWindow->onShrinkClicked();
    locationWindow->onShrinkClicked();
    EXPECT_EQ(mainWindow->LocationWindowSizeSteps, 2);
    EXPECT_EQ(locationWindow->width(), qRound(full.width() * 0.5625));
    locationWindow->onEnlargeClicked();
    locationWindow->onEnlargeClicked();
    EXPECT_EQ(locationWindow->size(), full);
}
