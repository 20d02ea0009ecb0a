// The settings file as the main window reads and writes it, and the receiver
// settings controls.
#include "support/StationFixture.h"

#include "platform/core/Errors.h"
#include "platform/core/ExitRequest.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainWindow.h"
#include "station/core/SettingsFile.h"
#include "platform/gui/Chart.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/PlotWindow.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTest>

using testsupport::StationFixture;

namespace {

// Builds the 107 lines of a settings file that start-up accepts, with the header at index 0 and
// the location marker at index 106. The tests index these lines with zero-based indices. Index 13
// is the gain slider position (49, which gives TunerGain 245). Index 15 is the centre frequency in
// Hz and index 16 the frequency slider in MHz. Index 21 is the data folder, and indices 22 and 23
// are the main window's top and left.
std::vector<std::string> validLines(const std::string& dataDir) {
    std::vector<std::string> l = {
        "SARVENHOLT 13", "Home", "5.5", "-0.25", "5", "30", "0", "N", "0", "15", "0", "W", "JJ50AA00",
        "49", "2400000", "1296000000", "1296", "201", "0", "4", "2", dataDir, "10", "20"};
    for (int line = 25; line <= 48; ++line) l.push_back(line == 27 ? "150" : "0");
    // Three groups of a name and three numbers fill indices 48 to 59.
    for (int p = 0; p < 3; ++p) l.insert(l.end(), {"NA", "0", "0", "0"});
    // These 25 values fill indices 60 to 84. The last one, 400, is the LO converter frequency in
    // MHz, which the save test reads back at index 84.
    l.insert(l.end(), {"0", "36", "0", "9", "0", "0", "359", "36", "0", "0", "90", "9", "100", "0", "1", "3", "1",
                       "8888888", "0", "0.1", "2", "500", "8", "5", "400"});
    l.insert(l.end(), {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    l.insert(l.end(), {"5", "69", "1303", "0.1", "0.23", "38", "0.5", "4", "4", "10", "3000"});
    // Marker after which the location records follow; the save test expects locationLinesOf to
    // return exactly the lines appended after it.
    l.push_back("SARVENHOLT LOCATIONS");
    return l;
}

} // namespace

// Fixture whose helpers read and write the settings file in the program folder; each test creates
// the window after writing the file, because the file is read during construction.
class SettingsWindow : public StationFixture {
protected:
    // Every line, the last included, gets the terminator; CR LF is the default, and some tests
    // pass "\n" to show that LF-only files are read too.
    void writeSettings(const std::vector<std::string>& lines, const char* eol = "\r\n") {
        std::string text;
        for (const auto& line : lines) text += line + eol;
        writeRaw(text);
    }
    // Overwrites the whole file; the ASSERT inside a void helper only ends the helper, so a failed
    // open still lets the calling test go on.
    void writeRaw(const std::string& text) {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Returns an empty string when the file cannot be opened, so a missing file and an empty file
    // compare alike in before/after checks.
    std::string readSettings() const {
        QFile f(settingsFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QByteArray b = f.readAll();
        return std::string(b.constData(), static_cast<size_t>(b.size()));
    }
    QString settingsFile() const { return programDir() + "/SarvenholtDB.txt"; }
    // Creates the folder on each call (mkdir on an existing folder does nothing) so the
    // data-folder line always names a folder that exists.
    QString dataDir() {
        QDir(programDir()).mkdir("data");
        return programDir() + "/data";
    }
};

// With no file, the gain slider sits at 60 and gain is five units per step, so TunerGain is 300
// and the box shows 30 dB. The moving-average length is one more than the shown item (50 → 51).
TEST_F(SettingsWindow, WithoutFileTheDefaultsHold) {
    createMainWindow();
    EXPECT_EQ(mainWindow->gainSlider->Position(), 60);
    EXPECT_EQ(mainWindow->TunerGain, 300);
    EXPECT_EQ(mainWindow->gainDbEdit->text(), "30");
    EXPECT_EQ(mainWindow->sampleRateCombo->currentText(), "2.4 MSPS");
    EXPECT_EQ(mainWindow->SampleRate, 2400000u);
    EXPECT_EQ(mainWindow->CenterFrequency, 1300000000);
    EXPECT_EQ(mainWindow->frequencySlider->Position(), 1300);
    EXPECT_EQ(mainWindow->typedFrequencyMhzEdit->text(), "1300");
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1300");
    EXPECT_EQ(mainWindow->MovingAverageLength, 51);
    EXPECT_EQ(mainWindow->movingAverageCombo->currentText(), "50");
    EXPECT_EQ(mainWindow->timeStampCombo->currentText(), "OFF");
    EXPECT_EQ(mainWindow->TimeStampMinutes, 0);
    EXPECT_EQ(mainWindow->PlotSpeedMax, 300);
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "SET LOCATION !");
    EXPECT_TRUE(mainWindow->latitudeValueLabel->text().isEmpty());
    EXPECT_EQ(mainWindow->LocationName, "Default");
    EXPECT_EQ(QString::fromStdString(mainWindow->DataDir), programDir());
    EXPECT_EQ(QDir::currentPath(), programDir());
    EXPECT_EQ(mainWindow->FrequencySliderMode, 1);
    EXPECT_FALSE(mainWindow->typedFrequencyMhzEdit->isEnabled());
    EXPECT_EQ(platform::panelColor(mainWindow->sliderModeLamp), platform::LampGreen);
    EXPECT_EQ(platform::panelColor(mainWindow->typedModeLamp), platform::LampRed);
    EXPECT_EQ(mainWindow->measurementTimer->interval(), 0);
    EXPECT_EQ(mainWindow->HorizonAzMax, 359.0f);
    EXPECT_EQ(mainWindow->DishEfficiency, 69);
    // The only dialog expected is the one about the missing receiver, so having no settings file
    // is not reported.
    EXPECT_TRUE(dialogs->entries.size() == 1); // only the missing receiver
}

// The system frequency box shows the LO plus the tuned frequency, 400 + 1296 = 1696. Latitude and
// longitude are shown with two integer digits and four decimals.
TEST_F(SettingsWindow, FileIsReadAndApplied) {
    writeSettings(validLines(dataDir().toStdString()));
    createMainWindow();
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "Home");
    EXPECT_EQ(mainWindow->latitudeValueLabel->text(), "05.5000");
    EXPECT_EQ(mainWindow->longitudeValueLabel->text(), "-00.2500");
    EXPECT_EQ(mainWindow->TunerGain, 245);
    EXPECT_EQ(mainWindow->gainDbEdit->text(), "24.5");
    EXPECT_EQ(mainWindow->CenterFrequency, 1296000000);
    EXPECT_EQ(mainWindow->loConverterFrequencyMhzEdit->text(), "400");
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1696"); // LO 400 + 1296 MHz
    EXPECT_EQ(mainWindow->MovingAverageLength, 201);
    EXPECT_EQ(mainWindow->timeStampCombo->currentText(), "2min");
    EXPECT_EQ(mainWindow->TimeStampMinutes, 2);
    EXPECT_EQ(mainWindow->PlotSpeedMax, 150);
    EXPECT_EQ(mainWindow->PlotSpeedPosition, 150);
    EXPECT_EQ(mainWindow->Top(), 10);
    EXPECT_EQ(mainWindow->Left(), 20);
    EXPECT_EQ(QString::fromStdString(mainWindow->DataDir), dataDir());
    EXPECT_EQ(QDir::currentPath(), dataDir());
    EXPECT_EQ(mainWindow->dataFolderEdit->text(), dataDir());
}

// Gain position 0 and frequency position 20 are the sliders' designed starting values, yet the
// displays must still be filled. 20 MHz becomes 20000000 Hz, and with the file's LO of 400 the
// system frequency is 420.
TEST_F(SettingsWindow, SliderAtItsDesignedPositionStillFillsTheDisplays) {
    auto lines = validLines(dataDir().toStdString());
    lines[13] = "0";  // gain slider at its designed position
    lines[16] = "20"; // frequency slider at its designed position
    writeSettings(lines);
    createMainWindow();
    EXPECT_EQ(mainWindow->gainDbEdit->text(), "0");
    EXPECT_EQ(mainWindow->typedFrequencyMhzEdit->text(), "20");
    EXPECT_EQ(mainWindow->CenterFrequency, 20000000);
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "420");
}

// A header other than "SARVENHOLT 13" ends start-up with exit code 0 whatever the answer. The file
// is rewritten each pass because a yes deletes it, and it remains only when the answer is no.
TEST_F(SettingsWindow, RejectedHeaderEndsStartUp) {
    for (bool yes : {false, true}) {
        writeSettings({"SARVENHOLT 12", "x"});
        dialogs->entries.clear();
        dialogs->answers = {yes};
        try {
            createMainWindow();
            FAIL() << "start-up went on";
        } catch (const platform::ExitRequest& e) {
            EXPECT_EQ(e.code, 0);
        }
        EXPECT_EQ(mainWindow, nullptr);
        ASSERT_EQ(dialogs->entries.size(), 2u);
        EXPECT_EQ(dialogs->entries[0].text, "Configuration file was found, but is either corrupted or obsolete.\n\n "
                                            "Please delete 'SarvenholtDB.txt' and restart the program \n");
        EXPECT_EQ(dialogs->entries[1].caption, "Pls confirm");
        EXPECT_EQ(dialogs->entries[1].text, "Are you sure that you want to delete setting file and EXIT  ?\nPls confirm ");
        EXPECT_EQ(QFile::exists(settingsFile()), !yes);
    }
}

// A latitude that does not parse escapes the constructor as EConvertError, and no main window is
// left behind.
TEST_F(SettingsWindow, ValueThatDoesNotConvertStopsTheConstructor) {
    auto lines = validLines(dataDir().toStdString());
    lines[2] = "north";
    writeSettings(lines);
    try {
        createMainWindow();
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'north' is not a valid floating point value");
    }
    EXPECT_EQ(mainWindow, nullptr);
}

// A data folder that does not exist sends both DataDir and the current directory to the program
// folder, with an error dialog naming the missing path; the file here uses LF endings.
TEST_F(SettingsWindow, MissingDataFolderFallsBackToTheProgramFolder) {
    writeSettings(validLines(programDir().toStdString() + "/gone"), "\n");
    createMainWindow();
    EXPECT_EQ(QString::fromStdString(mainWindow->DataDir), programDir());
    EXPECT_EQ(QDir::currentPath(), programDir());
    bool told = false;
    for (const auto& e : dialogs->entries) told |= e.text.startsWith("ERROR : The data folder") && e.text.contains("gone");
    EXPECT_TRUE(told);
}

TEST_F(SettingsWindow, SaveSettingsRoundTripKeepsEveryLocationRecord) {
    auto lines = validLines(dataDir().toStdString());
    std::vector<std::string> records;
    for (int r = 0; r < 23; ++r) // beyond the 19 records the original kept
        for (int l = 0; l < 10; ++l) records.push_back("Loc " + std::to_string(r) + " line " + std::to_string(l));
    records[5] = std::string(240, 'L');
    lines.insert(lines.end(), records.begin(), records.end());
    writeSettings(lines, "\n");
    createMainWindow();
    // Position 80 gives TunerGain 400, which the second window must read back from the saved file.
    mainWindow->gainSlider->setPosition(80);
    mainWindow->HorizonStep = 5;
    mainWindow->RotatorPresets[1].Name = "Cas A";
    mainWindow->RotatorPresets[1].Azimuth = 12.5f;
    mainWindow->onSaveSettingsClicked();
    mainWindow->onSaveSettingsClicked(); // any number of saves
    const std::string saved = readSettings();
    const auto savedLines = station::splitLines(saved);
    ASSERT_EQ(savedLines.size(), 107u + records.size());
    EXPECT_EQ(station::locationLinesOf(savedLines), records);
    // The first LF sits right after the first CR, so the save writes CR LF line ends even though
    // the file it read used LF.
    EXPECT_EQ(saved.find('\n'), saved.find("\r\n") + 1); // CR LF line ends
    EXPECT_EQ(savedLines[13], "80");
    EXPECT_EQ(savedLines[16], "1296");
    EXPECT_EQ(savedLines[15], "1296000000");
    EXPECT_EQ(savedLines[84], "400");
    // Saving must leave the data folder as the current directory afterwards.
    EXPECT_EQ(QDir::currentPath(), dataDir()); // the data folder is current again
    destroyWindows();

    // A fresh window reads the file just saved, proving that gain, horizon step, preset and LO all
    // made the round trip.
    createMainWindow();
    EXPECT_EQ(mainWindow->TunerGain, 400);
    EXPECT_EQ(mainWindow->HorizonStep, 5.0f);
    EXPECT_EQ(mainWindow->RotatorPresets[1].Name, "Cas A");
    EXPECT_EQ(mainWindow->RotatorPresets[1].Azimuth, 12.5f);
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1696");
    EXPECT_EQ(mainWindow->MovingAverageLength, 201);
    EXPECT_EQ(mainWindow->TimeStampMinutes, 2);
}

// Saving from typed entry writes the typed value through the slider, so the saved value is clamped
// to the slider range. 1420 is kept, while 2000 becomes 1700 in both the MHz line (index 16) and
// the Hz line (index 15). After the save the window is back in slider entry, mode 1.
TEST_F(SettingsWindow, SaveTakesTheTypedFrequencyThroughTheSlider) {
    struct Case {
        const char* typed;
        const char* line17;
        const char* line16;
    };
    for (const Case c : {Case{"1420", "1420", "1420000000"}, Case{"2000", "1700", "1700000000"}}) {
        createMainWindow();
        mainWindow->onTypedModeLampClicked();
        mainWindow->typedFrequencyMhzEdit->setText(QString::fromLatin1(c.typed));
        mainWindow->onTypedFrequencyKeyUp();
        mainWindow->onSaveSettingsClicked();
        const auto lines = station::splitLines(readSettings());
        EXPECT_EQ(lines[16], c.line17);
        EXPECT_EQ(lines[15], c.line16);
        EXPECT_EQ(mainWindow->FrequencySliderMode, 1);
        EXPECT_TRUE(mainWindow->frequencySlider->isEnabled());
        destroyWindows();
    }
}

// An empty LO box throws before anything is written, so the file stays byte-for-byte the same and
// the current directory is unchanged.
TEST_F(SettingsWindow, SaveWithEmptyLoFailsBeforeWriting) {
    writeSettings(validLines(dataDir().toStdString()));
    const std::string before = readSettings();
    createMainWindow();
    mainWindow->loConverterFrequencyMhzEdit->setText(QString());
    try {
        mainWindow->onSaveSettingsClicked();
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    EXPECT_EQ(readSettings(), before);
    EXPECT_EQ(QDir::currentPath(), dataDir());
}

// A folder with the settings file's name makes the write fail, and the failure is reported in
// exactly one dialog.
TEST_F(SettingsWindow, FailedWriteIsReported) {
    createMainWindow();
    QDir(programDir()).mkdir("SarvenholtDB.txt"); // a folder where the file must go
    dialogs->entries.clear();
    mainWindow->onSaveSettingsClicked();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("ERROR : The settings could not be saved"));
}

// 250 extra location lines make the file large enough that a write limit of half its size stops
// the new file partway.
TEST_F(SettingsWindow, FullDiskKeepsTheOldFileAndSaysSo) {
    auto lines = validLines(dataDir().toStdString());
    for (int r = 0; r < 25; ++r)
        for (int l = 0; l < 10; ++l) lines.push_back("Loc" + std::to_string(r) + "-" + std::to_string(l));
    writeSettings(lines);
    const std::string before = readSettings();
    createMainWindow();
    dialogs->entries.clear();
    {
        testsupport::FileSizeLimit fullDisk(before.size() / 2); // the new file stops halfway
        mainWindow->onSaveSettingsClicked();
    }
    // The old file must be intact, and the program folder must hold only that one file: no partial
    // or hidden temporary file may be left behind.
    EXPECT_EQ(readSettings(), before);
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text, "ERROR : The settings could not be saved in \"" + settingsFile() +
                                            "\":\nFile too large");
    EXPECT_EQ(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"SarvenholtDB.txt"});
    EXPECT_EQ(QDir::currentPath(), dataDir());
    destroyWindows();
    // The next start still reads the old contents, so the failed save lost nothing.
    createMainWindow(); // the next start reads the old file
    EXPECT_EQ(mainWindow->locationNameLabel->text(), "Home");
}

// Out-of-range choices are brought to the nearest valid value. Sample rate 7 becomes item 2,
// moving average -3 becomes item 0, and time stamp 12 becomes item 4. Plot speed 2000 becomes 300,
// Y-max -1 becomes 0, Y-min 4 becomes 3, and meter scale 10 becomes 9. The next save writes these
// corrected values.
TEST_F(SettingsWindow, ChoicesTheControlsCannotShowAreBroughtToTheNearest) {
    auto lines = validLines(dataDir().toStdString());
    lines[18] = "7";    // sample-rate item: 3 items
    lines[19] = "-3";   // moving-average item: 9 items
    lines[20] = "12";   // time-stamp item: 5 items
    lines[26] = "2000"; // plot speed: 5 to 300
    lines[27] = "-1";   // Y-max item: 9 items
    lines[28] = "4";    // Y-min item: 4 items
    lines[37] = "10";   // meter scale: 10 items
    writeSettings(lines);
    createMainWindow();
    EXPECT_EQ(mainWindow->sampleRateCombo->currentText(), "0.3 MSPS");
    EXPECT_EQ(mainWindow->movingAverageCombo->currentText(), "10");
    EXPECT_EQ(mainWindow->timeStampCombo->currentText(), "10min");
    EXPECT_EQ(mainWindow->TimeStampMinutes, 10);
    EXPECT_EQ(mainWindow->PlotSpeedMax, 150);
    // The plot speed position is clamped to 300 while PlotSpeedMax follows the 10min time stamp at
    // 150; the two are checked separately.
    EXPECT_EQ(mainWindow->PlotSpeedPosition, 300);
    EXPECT_EQ(mainWindow->YMaxIndex, 0);
    EXPECT_EQ(mainWindow->YMinIndex, 3);
    EXPECT_EQ(mainWindow->MeterScaleIndex, 9);
    mainWindow->onSaveSettingsClicked();
    const auto saved = station::splitLines(readSettings());
    EXPECT_EQ(saved[18], "2");
    EXPECT_EQ(saved[19], "0");
    EXPECT_EQ(saved[20], "4");
    EXPECT_EQ(saved[26], "300");
    EXPECT_EQ(saved[27], "0");
    EXPECT_EQ(saved[28], "3");
    EXPECT_EQ(saved[37], "9");
}

// A copy placed in the data folder checks that reset removes both files. The first call is refused
// and keeps them; the confirmed call deletes both and exits with code 0.
TEST_F(SettingsWindow, ResetToDefaultDeletesBothFilesAfterConfirmation) {
    writeSettings(validLines(dataDir().toStdString()));
    createMainWindow();
    QFile::copy(settingsFile(), dataDir() + "/SarvenholtDB.txt");
    dialogs->answers = {false};
    mainWindow->onResetToDefaultClicked();
    EXPECT_TRUE(QFile::exists(settingsFile()));
    dialogs->answers = {true};
    try {
        mainWindow->onResetToDefaultClicked();
        FAIL();
    } catch (const platform::ExitRequest& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(QFile::exists(dataDir() + "/SarvenholtDB.txt"));
}

class ReceiverControls : public StationFixture {
protected:
    // Typed entry kept with its lamp and box, the slider at 1300 and the
    // receiver at 600 MHz, as before a refused click or save.
    static void expectTypedEntryKeptAt600() {
        // Mode 0 is typed entry: the typed box is enabled and the slider disabled, the opposite of
        // the default mode 1.
        EXPECT_EQ(mainWindow->FrequencySliderMode, 0);
        EXPECT_TRUE(mainWindow->typedFrequencyMhzEdit->isEnabled());
        EXPECT_FALSE(mainWindow->frequencySlider->isEnabled());
        EXPECT_EQ(platform::panelColor(mainWindow->typedModeLamp), platform::LampGreen);
        EXPECT_EQ(platform::panelColor(mainWindow->sliderModeLamp), platform::LampRed);
        EXPECT_EQ(mainWindow->frequencySlider->Position(), 1300);
        EXPECT_EQ(mainWindow->CenterFrequency, 600000000);
    }
};

// Gain is five units per slider step, and the box shows tenths of a dB (61 → 305 → "30.5").
// Setting a combo item from code does not change the rate until the change handler runs.
// Moving-average item 8 gives length 401.
TEST_F(ReceiverControls, GainAndSampleRateAndAverage) {
    createMainWindow();
    for (auto [pos, gain, text] : {std::tuple{100, 500, "50"}, std::tuple{1, 5, "0.5"}, std::tuple{61, 305, "30.5"}}) {
        mainWindow->gainSlider->setPosition(pos);
        EXPECT_EQ(mainWindow->TunerGain, gain);
        EXPECT_EQ(mainWindow->gainDbEdit->text(), text);
    }
    mainWindow->sampleRateCombo->setItemIndex(2); // from code: no change of the rate
    EXPECT_EQ(mainWindow->SampleRate, 2400000u);
    mainWindow->onSampleRateChanged();
    EXPECT_EQ(mainWindow->SampleRate, 300000u);
    mainWindow->movingAverageCombo->setItemIndex(8);
    mainWindow->onMovingAverageChanged();
    EXPECT_EQ(mainWindow->MovingAverageLength, 401);
}

// Each keystroke in the typed box retunes at once. Returning to the slider clamps 2000 MHz to the
// slider maximum, 1700.
TEST_F(ReceiverControls, TypedFrequencyAndTheEntryLamps) {
    createMainWindow();
    mainWindow->onTypedModeLampClicked();
    EXPECT_TRUE(mainWindow->typedFrequencyMhzEdit->isEnabled());
    EXPECT_FALSE(mainWindow->frequencySlider->isEnabled());
    EXPECT_EQ(platform::panelColor(mainWindow->typedModeLamp), platform::LampGreen);
    mainWindow->typedFrequencyMhzEdit->clear();
    QTest::keyClicks(mainWindow->typedFrequencyMhzEdit, "2000");
    EXPECT_EQ(mainWindow->CenterFrequency, 2000000000);
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "2000");
    mainWindow->onSliderModeLampClicked();
    EXPECT_EQ(mainWindow->frequencySlider->Position(), 1700);
    EXPECT_EQ(mainWindow->CenterFrequency, 1700000000);

    // Too large for the tuning field: refused like text that is no number.
    mainWindow->onTypedModeLampClicked();
    // 3000 MHz is beyond the tuning field, so the key handler leaves the frequency at 1700.
    mainWindow->typedFrequencyMhzEdit->setText("3000");
    mainWindow->onTypedFrequencyKeyUp();
    EXPECT_EQ(mainWindow->CenterFrequency, 1700000000);
    // Erased: the frequency stays; slider entry then reports the empty text
    // and is refused.
    mainWindow->typedFrequencyMhzEdit->clear();
    mainWindow->onTypedFrequencyKeyUp();
    EXPECT_EQ(mainWindow->CenterFrequency, 1700000000);
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1700");
    // With the typed box empty, the slider lamp throws the conversion error and the window stays
    // in typed entry.
    EXPECT_THROW(mainWindow->onSliderModeLampClicked(), platform::EConvertError);
    EXPECT_EQ(mainWindow->FrequencySliderMode, 0);
}

// The slider lamp clicked in typed entry at 600 MHz with the typed box
// emptied: refused with the conversion message before anything changes, so
// the window and the receiver agree: typed entry stays with its lamp and its
// box, the slider at 1300, the receiver at 600 MHz, which the system
// frequency box shows and a measurement then reads at. A frequency typed
// again is what the slider lamp and "Save settings" take.
TEST_F(ReceiverControls, TheSliderLampWithTheTypedBoxEmptyChangesNothing) {
    // All windows are created with a working receiver, so the refused lamp click can be followed
    // by a real measurement at the kept frequency.
    useReceivers({goodDongle()});
    createAllWindows();
    typeFrequency(QStringLiteral("600"));
    mainWindow->typedFrequencyMhzEdit->clear();
    mainWindow->onTypedFrequencyKeyUp();
    const auto controlsBefore = receiverControlsEnabled();
    dialogs->entries.clear();

    // guarded turns the thrown conversion error into a dialog, which the next line expects as the
    // only one.
    platform::guarded([] { mainWindow->onSliderModeLampClicked(); });
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"'' is not a valid integer value"});
    EXPECT_EQ(receiverControlsEnabled(), controlsBefore);
    expectTypedEntryKeptAt600();
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "600");

    mainWindow->onNoisePlotClicked();
    // Waits up to 30 s for one open device and more than two captured blocks, so the tuning read
    // next comes from a running measurement.
    ASSERT_TRUE(QTest::qWaitFor([this] { return receiver->openDevices() == 1 && mainWindow->CaptureBlockCount > 2; },
                                30000));
    EXPECT_EQ(receiver->lastTuning().centerFrequencyHz, 600000000u);
    EXPECT_EQ(plotWindow->noiseChart->Caption(), "SARVEN HOLT  Freq=600Mhz,  gain=30dB, MSPS=2.4");
    plotWindow->onStopClicked();
    // Waits until the device is closed and no plot thread runs, so the next steps cannot race the
    // measurement.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return receiver->openDevices() == 0 && station::MyPlotThread::Running() == 0; }, 30000));

    // Once a valid frequency is typed again, the slider lamp and the save both go through without
    // dialogs and keep 700 MHz.
    mainWindow->typedFrequencyMhzEdit->setText(QStringLiteral("700"));
    mainWindow->onTypedFrequencyKeyUp();
    dialogs->entries.clear();
    mainWindow->onSliderModeLampClicked();
    expectFrequencyEntry(true, 700);
    EXPECT_TRUE(mainWindow->frequencySlider->isEnabled());
    mainWindow->onSaveSettingsClicked();
    EXPECT_TRUE(dialogs->texts().empty());
    expectSettingsFileFrequency(700);
}

// "Save settings" refused for a typed frequency or LO converter text that is
// no integer changes nothing: typed entry stays with its lamp, the slider
// stays at 1300, the receiver at the 600 MHz typed before the box was
// emptied, and no file is written; under a hold the same, and the hold's end
// then brings no slider entry. Once the text is mended the next save
// returns to slider entry as usual.
TEST_F(ReceiverControls, ARefusedSaveSettingsChangesNothing) {
    struct Case {
        const char* what;
        const char* typed;
        const char* lo;
        bool held;
    };
    // Each empty box is tried with and without a horizon hold on the receiver settings; the hold
    // must not let the refused save switch to slider entry when it ends.
    const Case cases[] = {{"typed box empty", "", "0", false},
                          {"LO converter box empty", "600", "", false},
                          {"typed box empty during a hold", "", "0", true},
                          {"LO converter box empty during a hold", "600", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createMainWindow();
        typeFrequency(QStringLiteral("600"));
        ASSERT_EQ(mainWindow->CenterFrequency, 600000000);
        mainWindow->typedFrequencyMhzEdit->setText(QString::fromLatin1(c.typed));
        mainWindow->onTypedFrequencyKeyUp();
        mainWindow->loConverterFrequencyMhzEdit->setText(QString::fromLatin1(c.lo));
        if (c.held) mainWindow->HoldReceiverSettings(MainWindow::HorizonHoldsReceiver, true);
        const auto controlsBefore = receiverControlsEnabled();
        dialogs->entries.clear();

        platform::guarded([] { mainWindow->onSaveSettingsClicked(); });
        EXPECT_EQ(dialogs->texts(), std::vector<QString>{"'' is not a valid integer value"});
        // No file existed before, so an empty result shows that the refused save wrote nothing.
        EXPECT_TRUE(settingsFileLines().empty());
        EXPECT_EQ(receiverControlsEnabled(), controlsBefore);
        if (c.held) mainWindow->HoldReceiverSettings(MainWindow::HorizonHoldsReceiver, false);
        expectTypedEntryKeptAt600();

        mainWindow->loConverterFrequencyMhzEdit->setText(QStringLiteral("0"));
        typeFrequency(QStringLiteral("700"));
        mainWindow->onSaveSettingsClicked();
        expectFrequencyEntry(true, 700);
        expectSettingsFileFrequency(700);
        EXPECT_TRUE(mainWindow->frequencySlider->isEnabled());
        EXPECT_FALSE(mainWindow->typedFrequencyMhzEdit->isEnabled());
        destroyWindows();
        // The file is removed so the next case starts without one, as the empty-file check
        // requires.
        QFile::remove(QDir(programDir()).filePath(QStringLiteral("SarvenholtDB.txt")));
    }
}

// System frequency is LO plus slider MHz, 400 + 1296 = 1696. An emptied LO box is refilled with
// "0", so the system frequency falls back to the slider's 1296.
TEST_F(ReceiverControls, LoConverterFrequency) {
    createMainWindow();
    mainWindow->frequencySlider->setPosition(1296);
    mainWindow->loConverterFrequencyMhzEdit->setText("400");
    mainWindow->onLoConverterFrequencyKeyUp();
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1696");
    mainWindow->loConverterFrequencyMhzEdit->clear();
    mainWindow->onLoConverterFrequencyKeyUp();
    EXPECT_EQ(mainWindow->loConverterFrequencyMhzEdit->text(), "0");
    EXPECT_EQ(mainWindow->systemFrequencyMhzEdit->text(), "1296");
}

TEST_F(ReceiverControls, SizeLevelRunsFromZeroToTwo) {
    createMainWindow();
    const QSize designed = mainWindow->size();
    mainWindow->onEnlargeClicked(); // "+" at level 0 does nothing
    EXPECT_EQ(mainWindow->size(), designed);
    for (int i = 0; i < 3; ++i) mainWindow->onShrinkClicked();
    EXPECT_EQ(mainWindow->MainWindowSizeSteps, 2);
    EXPECT_EQ(mainWindow->size(), QSize(210, 411)); // 373 x 730 times 0.5625
    mainWindow->onEnlargeClicked();
    mainWindow->onEnlargeClicked();
    EXPECT_EQ(mainWindow->size(), designed);
}

// A 2min time stamp lowers the plot speed maximum to 150 and pulls the position from 300 down to
// 150. Returning to OFF raises the maximum to 300 but leaves the position at 150.
TEST_F(ReceiverControls, TimeStampSetsThePlotSpeedSlider) {
    createAllWindows();
    plotWindow->plotSpeedSlider->setPosition(300);
    mainWindow->timeStampCombo->setItemIndex(2);
    mainWindow->onTimeStampChanged();
    EXPECT_EQ(mainWindow->TimeStampMinutes, 2);
    EXPECT_EQ(mainWindow->PlotSpeedMax, 150);
    EXPECT_EQ(plotWindow->plotSpeedSlider->maximum(), 150);
    EXPECT_EQ(plotWindow->plotSpeedSlider->Position(), 150);
    mainWindow->timeStampCombo->setItemIndex(0);
    mainWindow->onTimeStampChanged();
    EXPECT_EQ(mainWindow->PlotSpeedMax, 300);
    EXPECT_EQ(plotWindow->plotSpeedSlider->maximum(), 300);
    EXPECT_EQ(plotWindow->plotSpeedSlider->Position(), 150);
}

// With no receiver the check shows the not-connected error. Once a dongle is present it fills in
// the receiver's name but leaves the noise plot button disabled, as start-up left it.
TEST_F(ReceiverControls, CheckReceiverListsItAgain) {
    createMainWindow();
    dialogs->entries.clear();
    mainWindow->onCheckReceiverClicked();
    EXPECT_TRUE(dialogs->contains("Sarvenholt Error:\nRTL-SDR not connected "));
    useReceivers({goodDongle()});
    mainWindow->onCheckReceiverClicked();
    EXPECT_EQ(mainWindow->receiverNameEdit->text(), "Generic RTL2832U OEM");
    EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled()); // what start-up disabled stays disabled
}
