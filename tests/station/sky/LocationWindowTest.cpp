// The location window: entering a position three ways, naming and keeping it
// in the settings file's list, choosing a stored one, and deleting the file.
#include "support/StationFixture.h"

#include "platform/core/FileIO.h"
#include "platform/gui/Controls.h"
#include "station/core/SettingsFile.h"
#include "station/core/Unit1.h"
#include "station/sky/LocationEntry.h"
#include "station/sky/Locator.h"
#include "station/sky/Unit21.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

using testsupport::StationFixture;

namespace {

const std::string Hilltop = "Hilltop              40.0021    -74.9958\r\n"
                            "40\r\n0\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nFN20MA00\r\n";
const std::string Pole = "Pole                -90.0000   -180.0000\r\n"
                         "90\r\n0\r\n0\r\nS\r\n180\r\n0\r\n0\r\nW\r\nAA00AA00\r\n";
const std::string Broken = "Broken               40.0021    -74.9958\r\n"
                           "40\r\nzero\r\n8\r\nN\r\n74\r\n59\r\n45\r\nW\r\nFN20MA00\r\n";

} // namespace

class LocationWindow : public StationFixture {
protected:
    void SetUp() override {
        createAllWindows();
        // A settings file as the station writes it, with no record yet.
        Form1->Button9Click();
        dialogs->entries.clear();
    }
    std::string path() const { return (programDir() + "/SarvenholtDB.txt").toStdString(); }
    std::string read() const { return platform::readFileBytes(path()).value_or("<missing>"); }
    void appendBytes(const std::string& bytes) { ASSERT_EQ(platform::writeFileAtomically(path(), read() + bytes), ""); }
    std::vector<std::string> lines() const { return station::splitLines(read()); }
    std::vector<std::string> section() const { return station::locationLinesOf(lines()); }
    QStringList listed() const {
        QStringList l;
        for (int i = 0; i < Form21->ListBox1->count(); ++i) l << Form21->ListBox1->item(i)->text();
        return l;
    }
    void open() { Form1->Button19Click(); }
    void enterDecimal(const char* lat, const char* lon) {
        Form21->RadioButton3Click();
        Form21->Edit11->setText(lat);
        Form21->Edit12->setText(lon);
        Form21->Button6Click();
    }
    void click(int row) {
        Form21->ListBox1->setCurrentRow(row);
        platform::guarded([] { Form21->ListBox1Click(); });
    }
};

TEST_F(LocationWindow, OpeningFillsTheFieldsAndChangesNothingOfTheStation) {
    Form1->LocationName = "Home";
    Form1->Latitude = -33.912345;
    Form1->Longitude = -18.4;
    Form1->LatitudeDeg = 33;
    Form1->LatitudeMin = 54;
    Form1->LatitudeSec = 44.442;
    Form1->LatitudeHemisphere = "S";
    Form1->LongitudeDeg = 18;
    Form1->LongitudeMin = 24;
    Form1->LongitudeSec = 0;
    Form1->LongitudeHemisphere = "W";
    Form1->QraLocator = "IF06";
    for (int twice = 0; twice < 2; ++twice) {
        open();
        EXPECT_TRUE(Form21->isVisible());
        EXPECT_EQ(Form21->Button23->text(), "S");
        EXPECT_EQ(Form21->Button24->text(), "W");
        EXPECT_EQ(Form21->Edit31->text(), "33");
        EXPECT_EQ(Form21->Edit33->text(), "44.442");
        EXPECT_EQ(Form21->Edit4->text(), "IF06");
        EXPECT_EQ(Form21->Edit11->text(), "-33.9123");
        EXPECT_EQ(Form21->Edit1->text(), "Enter Location");
        EXPECT_EQ(Form1->LocationName, "Home");
        EXPECT_EQ(Form1->Latitude, -33.912345);
        EXPECT_EQ(Form1->Longitude, -18.4);
        EXPECT_EQ(Form1->QraLocator, "IF06");
        Form21->Button1Click();
        EXPECT_FALSE(Form21->isVisible());
    }
    Form1->Button9Click();
    EXPECT_EQ(lines()[1], "Home");
    EXPECT_TRUE(dialogs->entries.empty()) << dialogs->texts().front().toStdString();
}

TEST_F(LocationWindow, DegreesMinutesSecondsShowTheirResultsAndApplyOnConfirm) {
    open();
    const double before = Form1->Latitude;
    Form21->RadioButton1Click();
    EXPECT_TRUE(Form21->Edit31->isEnabled());
    EXPECT_FALSE(Form21->Edit11->isEnabled());
    Form21->Button23->setText("N");
    Form21->Edit35->setText("6");
    Form21->Edit36->setText("53");
    Form21->Edit37->setText("0.4");
    Form21->Edit31->setText("45");
    Form21->Edit32->setText("30");
    Form21->Edit33->setText("0");
    EXPECT_EQ(Form21->Edit34->text(), "45.5000");
    Form21->Button23Click();
    EXPECT_EQ(Form21->Button23->text(), "S");
    EXPECT_EQ(Form21->Edit34->text(), "-45.5000");
    Form21->Edit32->setText("31");
    EXPECT_EQ(Form21->Edit34->text(), "-45.5167");
    EXPECT_EQ(Form21->Edit2->text().toStdString(), station::LatLonToLocator(-45.516668, 6.883445));
    // Nothing reaches the station before "Confirm".
    EXPECT_EQ(Form1->LatitudeHemisphere, "N");
    EXPECT_EQ(Form1->Latitude, before);

    Form21->Button4Click();
    EXPECT_NEAR(Form1->Latitude, -45.516668, 5e-7);
    EXPECT_EQ(Form1->LatitudeHemisphere, "S");
    EXPECT_EQ(Form1->LatitudeMin, 31);
    EXPECT_EQ(Form1->QraLocator, Form21->Edit2->text().toStdString());
    EXPECT_EQ(Form1->Label28->text(), "-45.5167");
    EXPECT_FALSE(Form21->Edit31->isEnabled());
    EXPECT_TRUE(Form21->Edit1->isEnabled());
    EXPECT_TRUE(Form21->Button2->isEnabled());
    EXPECT_TRUE(Form21->ListBox1->isEnabled());
}

TEST_F(LocationWindow, OutOfRangeEntriesAreRefusedAndTheStationStays) {
    open();
    const double lat = Form1->Latitude, lon = Form1->Longitude;
    const std::string locator = Form1->QraLocator;
    Form21->RadioButton1Click();
    const QString shown = Form21->Edit34->text();
    Form21->Edit31->setText("91");
    EXPECT_TRUE(dialogs->contains("Must be <= 90"));
    EXPECT_EQ(Form21->Edit34->text(), shown);
    Form21->Button4Click();
    EXPECT_EQ(dialogs->texts().back(), "Must be <= 90");
    Form21->Edit31->setText("90");
    Form21->Edit32->setText("61");
    EXPECT_EQ(dialogs->texts().back(), "Must be <=60");
    Form21->Edit32->setText("30");
    Form21->Button4Click();
    EXPECT_EQ(dialogs->texts().back(), "Must be <= 90");
    EXPECT_TRUE(Form21->Edit31->isEnabled()); // still open for a correction

    Form21->RadioButton3Click();
    Form21->Edit11->setText("95");
    EXPECT_EQ(dialogs->texts().back(), "Must be <= 90");
    Form21->Edit12->setText("-180.5");
    EXPECT_EQ(dialogs->texts().back(), "Must be >= -180");
    Form21->Button6Click();

    Form21->RadioButton2Click();
    Form21->Edit4->setText("SS00");
    Form21->Button5Click();
    EXPECT_EQ(dialogs->texts().back(), station::InvalidLocatorMessage);

    EXPECT_EQ(Form1->Latitude, lat);
    EXPECT_EQ(Form1->Longitude, lon);
    EXPECT_EQ(Form1->QraLocator, locator);
    EXPECT_FALSE(Form21->Button2->isEnabled());
}

TEST_F(LocationWindow, TheExactNorthEastEdgeIsAValidLocation) {
    open();
    Form21->RadioButton1Click();
    Form21->Button23->setText("N");
    Form21->Button24->setText("E");
    for (auto [e, t] : {std::pair{Form21->Edit31, "90"}, {Form21->Edit32, "0"}, {Form21->Edit33, "0"},
                        {Form21->Edit35, "180"}, {Form21->Edit36, "0"}, {Form21->Edit37, "0"}})
        e->setText(t);
    Form21->Button4Click();
    EXPECT_EQ(Form1->Latitude, 90);
    EXPECT_EQ(Form1->Longitude, 180);
    EXPECT_EQ(Form1->QraLocator, "RR99XX99");
}

TEST_F(LocationWindow, DecimalEntryDerivesTheCalculatedFields) {
    open();
    Form21->RadioButton3Click();
    Form21->Edit11->setText("0.5");
    EXPECT_EQ(Form21->Button7->text(), "N");
    EXPECT_EQ(Form21->Edit14->text(), "00");
    EXPECT_EQ(Form21->Edit15->text(), "30");
    EXPECT_EQ(Form21->Edit16->text(), "00.0000");
    Form21->Edit11->setText("-0.5");
    EXPECT_EQ(Form21->Button7->text(), "S");
    EXPECT_EQ(Form21->Edit15->text(), "30");
    Form21->Edit11->setText("45,5");
    EXPECT_EQ(dialogs->texts().back(), "ERROR: Please use . as decimal separator");
    Form21->Edit11->setText("");
    EXPECT_EQ(dialogs->texts().size(), 2u);

    enterDecimal("40.0021", "-74.9958");
    EXPECT_EQ(Form1->QraLocator, "FN20MA00");
    EXPECT_EQ(Form1->Latitude, 40.0021);
    EXPECT_EQ(Form1->LongitudeHemisphere, "W");
    EXPECT_EQ(Form1->LongitudeMin, 59);
}

TEST_F(LocationWindow, LocatorEntryKeepsTheLocatorAsTyped) {
    open();
    Form21->RadioButton2Click();
    Form21->Edit4->setText("fn20");
    EXPECT_EQ(Form21->Edit10->text(), "40.4792");
    EXPECT_EQ(Form21->Edit5->text(), "-75.2917");
    Form21->Edit4->setText("fn2"); // invalid: the last valid position stays shown
    EXPECT_EQ(Form21->Edit10->text(), "40.4792");
    Form21->Edit4->setText("fn20");
    Form21->Button5Click();
    EXPECT_NEAR(Form1->Latitude, 40.479167, 5e-7);
    EXPECT_NEAR(Form1->Longitude, -75.291667, 5e-7);
    EXPECT_EQ(Form1->QraLocator, "fn20");
    EXPECT_EQ(Form1->LatitudeMin, 28);
    EXPECT_EQ(Form1->LongitudeHemisphere, "W");
}

TEST_F(LocationWindow, SaveDataAppendsTheRecordAndListsIt) {
    appendBytes(Pole);
    open();
    EXPECT_EQ(listed(), (QStringList{"Pole                -90.0000   -180.0000", ""}));
    enterDecimal("40.0021", "-74.9958");
    Form21->Edit1->setText("Hilltop");
    Form21->Button2Click();
    EXPECT_TRUE(dialogs->entries.empty());
    EXPECT_EQ(Form1->LocationName, "Hilltop         ");
    EXPECT_EQ(lines()[1], "Hilltop");
    EXPECT_EQ(section(), station::splitLines(Pole + Hilltop));
    EXPECT_EQ(read().substr(read().size() - Hilltop.size()), Hilltop);
    EXPECT_EQ(listed(), (QStringList{"Pole                -90.0000   -180.0000",
                                     "Hilltop              40.0021    -74.9958", ""}));
    EXPECT_EQ(Form1->Label26->text(), "Hilltop         ");
}

TEST_F(LocationWindow, SaveDataWithoutANameSavesTheSettingsOnly) {
    open();
    Form1->LocationName = "Home";
    Form21->Button2Click();
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"Please enter name of location"});
    EXPECT_EQ(lines()[1], "Home");
    EXPECT_TRUE(section().empty());
}

TEST_F(LocationWindow, NamesTooLongAreRefusedBeforeAnythingIsWritten) {
    open();
    enterDecimal("40.0021", "-74.9958");
    const std::string before = read();
    Form21->Edit1->setText("SARVENHOLT LOCATIONS");
    EXPECT_EQ(dialogs->texts().back(), "Must be <=15");
    Form21->Button2Click();
    EXPECT_EQ(dialogs->texts().back(), "Must be <=15");
    EXPECT_EQ(read(), before);
    EXPECT_NE(Form1->LocationName, "SARVENHOLT LOCATIONS");
}

TEST_F(LocationWindow, TheTwentiethRecordIsRefused) {
    std::string nineteen;
    for (int i = 0; i < 19; ++i) nineteen += Hilltop;
    appendBytes(nineteen);
    const std::string before = read();
    open();
    EXPECT_EQ(Form21->ListBox1->count(), 20);
    enterDecimal("10", "10");
    Form21->Edit1->setText("Twentieth");
    Form21->Button2Click();
    ASSERT_EQ(dialogs->texts().size(), 1u);
    EXPECT_TRUE(dialogs->texts().front().contains("19"));
    EXPECT_EQ(read(), before);
    EXPECT_EQ(Form21->ListBox1->count(), 20);
}

TEST_F(LocationWindow, ChoosingARecordMakesItTheStationLocation) {
    appendBytes(Hilltop + Pole + Hilltop);
    open();
    ASSERT_EQ(Form21->ListBox1->count(), 4);
    click(3); // the empty entry: the selection moves up, nothing loads
    EXPECT_EQ(Form21->ListBox1->currentRow(), 2);
    EXPECT_NE(Form1->Latitude, 40.0021);
    click(1);
    EXPECT_EQ(Form1->LocationName, "Pole            ");
    EXPECT_EQ(Form1->Latitude, -90);
    EXPECT_EQ(Form1->Longitude, -180);
    EXPECT_EQ(Form1->LatitudeHemisphere, "S");
    EXPECT_EQ(Form1->QraLocator, "AA00AA00");
    EXPECT_EQ(Form1->Label26->text(), "Pole            ");
    EXPECT_EQ(Form1->Label28->text(), "-90.0000");
    EXPECT_EQ(Form1->Label30->text(), "-180.0000");
    // "Save settings" ran: the file holds the new station and every record.
    EXPECT_EQ(lines()[1], "Pole            ");
    EXPECT_EQ(lines()[2], "-90");
    EXPECT_EQ(section(), station::splitLines(Hilltop + Pole + Hilltop));
    EXPECT_TRUE(Form21->isVisible());
}

TEST_F(LocationWindow, ABrokenRecordReportsItsErrorAndChangesNothing) {
    appendBytes(Broken);
    open();
    const std::string name = Form1->LocationName;
    const double lat = Form1->Latitude;
    const std::string before = read();
    click(0);
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_TRUE(dialogs->entries[0].text.contains("'zero' is not a valid floating point value"));
    EXPECT_EQ(Form1->LocationName, name);
    EXPECT_EQ(Form1->Latitude, lat);
    EXPECT_EQ(read(), before);
}

TEST_F(LocationWindow, ResetAsksFirstAndNamesTheFileItDeletes) {
    appendBytes(Hilltop);
    open();
    const std::string before = read();
    dialogs->answers = {false};
    Form21->Button3Click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Question);
    EXPECT_TRUE(dialogs->entries[0].text.contains("SarvenholtDB.txt"));
    EXPECT_TRUE(dialogs->entries[0].text.contains("every saved setting"));
    EXPECT_EQ(read(), before);
    EXPECT_EQ(Form21->ListBox1->count(), 2);

    dialogs->answers = {true};
    Form21->Button3Click();
    EXPECT_EQ(read(), "<missing>");
    EXPECT_EQ(Form21->ListBox1->count(), 0);
    EXPECT_FALSE(Form21->Button1->isEnabled());
    EXPECT_FALSE(Form21->Button2->isEnabled());
    EXPECT_EQ(Form21->Edit1->text(), "Enter Location");
    // The next "Save settings" writes a file with an empty list.
    Form1->Button9Click();
    EXPECT_TRUE(section().empty());
    EXPECT_EQ(lines().back(), "SARVENHOLT LOCATIONS");
}

TEST_F(LocationWindow, SizeLevelsRunFromFullSizeToTwoStepsSmaller) {
    const QSize full = Form21->size();
    Form21->Button9Click();
    EXPECT_EQ(Form1->Form21SizeSteps, 0);
    Form21->Button10Click();
    Form21->Button10Click();
    Form21->Button10Click();
    EXPECT_EQ(Form1->Form21SizeSteps, 2);
    EXPECT_EQ(Form21->width(), qRound(full.width() * 0.5625));
    Form21->Button9Click();
    Form21->Button9Click();
    EXPECT_EQ(Form21->size(), full);
}
