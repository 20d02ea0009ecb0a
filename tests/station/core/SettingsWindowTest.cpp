// The settings file as the main window reads and writes it, and the receiver
// settings controls.
#include "support/StationFixture.h"

#include "platform/core/Errors.h"
#include "platform/core/ExitRequest.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/SettingsFile.h"
#include "station/core/Unit1.h"
#include "station/measurement/Unit6.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTest>

using testsupport::StationFixture;

namespace {

std::vector<std::string> validLines(const std::string& dataDir) {
    std::vector<std::string> l = {
        "SARVENHOLT 13", "Home", "5.5", "-0.25", "5", "30", "0", "N", "0", "15", "0", "W", "JJ50AA00",
        "49", "2400000", "1296000000", "1296", "201", "0", "4", "2", dataDir, "10", "20"};
    for (int line = 25; line <= 48; ++line) l.push_back(line == 27 ? "150" : "0");
    for (int p = 0; p < 3; ++p) l.insert(l.end(), {"NA", "0", "0", "0"});
    l.insert(l.end(), {"0", "36", "0", "9", "0", "0", "359", "36", "0", "0", "90", "9", "100", "0", "1", "3", "1",
                       "8888888", "0", "0.1", "2", "500", "8", "5", "400"});
    l.insert(l.end(), {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    l.insert(l.end(), {"5", "69", "1303", "0.1", "0.23", "38", "0.5", "4", "4", "10", "3000"});
    l.push_back("SARVENHOLT LOCATIONS");
    return l;
}

} // namespace

class SettingsWindow : public StationFixture {
protected:
    void writeSettings(const std::vector<std::string>& lines, const char* eol = "\r\n") {
        std::string text;
        for (const auto& line : lines) text += line + eol;
        writeRaw(text);
    }
    void writeRaw(const std::string& text) {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string readSettings() const {
        QFile f(settingsFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QByteArray b = f.readAll();
        return std::string(b.constData(), static_cast<size_t>(b.size()));
    }
    QString settingsFile() const { return programDir() + "/SarvenholtDB.txt"; }
    QString dataDir() {
        QDir(programDir()).mkdir("data");
        return programDir() + "/data";
    }
};

TEST_F(SettingsWindow, WithoutFileTheDefaultsHold) {
    createMainWindow();
    EXPECT_EQ(Form1->ScrollBar2->Position(), 60);
    EXPECT_EQ(Form1->TunerGain, 300);
    EXPECT_EQ(Form1->Edit11->text(), "30");
    EXPECT_EQ(Form1->ComboBox1->currentText(), "2.4 MSPS");
    EXPECT_EQ(Form1->SampleRate, 2400000u);
    EXPECT_EQ(Form1->CenterFrequency, 1300000000);
    EXPECT_EQ(Form1->ScrollBar1->Position(), 1300);
    EXPECT_EQ(Form1->Edit16->text(), "1300");
    EXPECT_EQ(Form1->Edit21->text(), "1300");
    EXPECT_EQ(Form1->MovingAverageLength, 51);
    EXPECT_EQ(Form1->ComboBox3->currentText(), "50");
    EXPECT_EQ(Form1->ComboBox4->currentText(), "OFF");
    EXPECT_EQ(Form1->TimeStampMinutes, 0);
    EXPECT_EQ(Form1->PlotSpeedMax, 300);
    EXPECT_EQ(Form1->Label26->text(), "SET LOCATION !");
    EXPECT_TRUE(Form1->Label28->text().isEmpty());
    EXPECT_EQ(Form1->LocationName, "Default");
    EXPECT_EQ(QString::fromStdString(Form1->DataDir), programDir());
    EXPECT_EQ(QDir::currentPath(), programDir());
    EXPECT_EQ(Form1->FrequencySliderMode, 1);
    EXPECT_FALSE(Form1->Edit16->isEnabled());
    EXPECT_EQ(platform::panelColor(Form1->Panel1), platform::LampGreen);
    EXPECT_EQ(platform::panelColor(Form1->Panel2), platform::LampRed);
    EXPECT_EQ(Form1->Timer1->interval(), 0);
    EXPECT_EQ(Form1->HorizonAzMax, 359.0f);
    EXPECT_EQ(Form1->DishEfficiency, 69);
    EXPECT_TRUE(dialogs->entries.size() == 1); // only the missing receiver
}

TEST_F(SettingsWindow, FileIsReadAndApplied) {
    writeSettings(validLines(dataDir().toStdString()));
    createMainWindow();
    EXPECT_EQ(Form1->Label26->text(), "Home");
    EXPECT_EQ(Form1->Label28->text(), "05.5000");
    EXPECT_EQ(Form1->Label30->text(), "-00.2500");
    EXPECT_EQ(Form1->TunerGain, 245);
    EXPECT_EQ(Form1->Edit11->text(), "24.5");
    EXPECT_EQ(Form1->CenterFrequency, 1296000000);
    EXPECT_EQ(Form1->Edit20->text(), "400");
    EXPECT_EQ(Form1->Edit21->text(), "1696"); // LO 400 + 1296 MHz
    EXPECT_EQ(Form1->MovingAverageLength, 201);
    EXPECT_EQ(Form1->ComboBox4->currentText(), "2min");
    EXPECT_EQ(Form1->TimeStampMinutes, 2);
    EXPECT_EQ(Form1->PlotSpeedMax, 150);
    EXPECT_EQ(Form1->PlotSpeedPosition, 150);
    EXPECT_EQ(Form1->Top(), 10);
    EXPECT_EQ(Form1->Left(), 20);
    EXPECT_EQ(QString::fromStdString(Form1->DataDir), dataDir());
    EXPECT_EQ(QDir::currentPath(), dataDir());
    EXPECT_EQ(Form1->Edit12->text(), dataDir());
}

TEST_F(SettingsWindow, SliderAtItsDesignedPositionStillFillsTheDisplays) {
    auto lines = validLines(dataDir().toStdString());
    lines[13] = "0";  // gain slider at its designed position
    lines[16] = "20"; // frequency slider at its designed position
    writeSettings(lines);
    createMainWindow();
    EXPECT_EQ(Form1->Edit11->text(), "0");
    EXPECT_EQ(Form1->Edit16->text(), "20");
    EXPECT_EQ(Form1->CenterFrequency, 20000000);
    EXPECT_EQ(Form1->Edit21->text(), "420");
}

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
        EXPECT_EQ(Form1, nullptr);
        ASSERT_EQ(dialogs->entries.size(), 2u);
        EXPECT_EQ(dialogs->entries[0].text, "Configuration file was found, but is either corrupted or obsolete.\n\n "
                                            "Please delete 'SarvenholtDB.txt' and restart the program \n");
        EXPECT_EQ(dialogs->entries[1].caption, "Pls confirm");
        EXPECT_EQ(dialogs->entries[1].text, "Are you sure that you want to delete setting file and EXIT  ?\nPls confirm ");
        EXPECT_EQ(QFile::exists(settingsFile()), !yes);
    }
}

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
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(SettingsWindow, MissingDataFolderFallsBackToTheProgramFolder) {
    writeSettings(validLines(programDir().toStdString() + "/gone"), "\n");
    createMainWindow();
    EXPECT_EQ(QString::fromStdString(Form1->DataDir), programDir());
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
    Form1->ScrollBar2->setPosition(80);
    Form1->HorizonStep = 5;
    Form1->RotatorPresets[1].Name = "Cas A";
    Form1->RotatorPresets[1].Azimuth = 12.5f;
    Form1->Button9Click();
    Form1->Button9Click(); // any number of saves
    const std::string saved = readSettings();
    const auto savedLines = station::splitLines(saved);
    ASSERT_EQ(savedLines.size(), 107u + records.size());
    EXPECT_EQ(station::locationLinesOf(savedLines), records);
    EXPECT_EQ(saved.find('\n'), saved.find("\r\n") + 1); // CR LF line ends
    EXPECT_EQ(savedLines[13], "80");
    EXPECT_EQ(savedLines[16], "1296");
    EXPECT_EQ(savedLines[15], "1296000000");
    EXPECT_EQ(savedLines[84], "400");
    EXPECT_EQ(QDir::currentPath(), dataDir()); // the data folder is current again
    destroyWindows();

    createMainWindow();
    EXPECT_EQ(Form1->TunerGain, 400);
    EXPECT_EQ(Form1->HorizonStep, 5.0f);
    EXPECT_EQ(Form1->RotatorPresets[1].Name, "Cas A");
    EXPECT_EQ(Form1->RotatorPresets[1].Azimuth, 12.5f);
    EXPECT_EQ(Form1->Edit21->text(), "1696");
    EXPECT_EQ(Form1->MovingAverageLength, 201);
    EXPECT_EQ(Form1->TimeStampMinutes, 2);
}

TEST_F(SettingsWindow, SaveTakesTheTypedFrequencyThroughTheSlider) {
    struct Case {
        const char* typed;
        const char* line17;
        const char* line16;
    };
    for (const Case c : {Case{"1420", "1420", "1420000000"}, Case{"2000", "1700", "1700000000"}}) {
        createMainWindow();
        Form1->Panel2Click();
        Form1->Edit16->setText(QString::fromLatin1(c.typed));
        Form1->Edit16KeyUp();
        Form1->Button9Click();
        const auto lines = station::splitLines(readSettings());
        EXPECT_EQ(lines[16], c.line17);
        EXPECT_EQ(lines[15], c.line16);
        EXPECT_EQ(Form1->FrequencySliderMode, 1);
        EXPECT_TRUE(Form1->ScrollBar1->isEnabled());
        destroyWindows();
    }
}

TEST_F(SettingsWindow, SaveWithEmptyLoFailsBeforeWriting) {
    writeSettings(validLines(dataDir().toStdString()));
    const std::string before = readSettings();
    createMainWindow();
    Form1->Edit20->setText(QString());
    try {
        Form1->Button9Click();
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    EXPECT_EQ(readSettings(), before);
    EXPECT_EQ(QDir::currentPath(), dataDir());
}

TEST_F(SettingsWindow, FailedWriteIsReported) {
    createMainWindow();
    QDir(programDir()).mkdir("SarvenholtDB.txt"); // a folder where the file must go
    dialogs->entries.clear();
    Form1->Button9Click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("ERROR : The settings could not be saved"));
}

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
        Form1->Button9Click();
    }
    EXPECT_EQ(readSettings(), before);
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].text, "ERROR : The settings could not be saved in \"" + settingsFile() +
                                            "\":\nFile too large");
    EXPECT_EQ(QDir(programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"SarvenholtDB.txt"});
    EXPECT_EQ(QDir::currentPath(), dataDir());
    destroyWindows();
    createMainWindow(); // the next start reads the old file
    EXPECT_EQ(Form1->Label26->text(), "Home");
}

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
    EXPECT_EQ(Form1->ComboBox1->currentText(), "0.3 MSPS");
    EXPECT_EQ(Form1->ComboBox3->currentText(), "10");
    EXPECT_EQ(Form1->ComboBox4->currentText(), "10min");
    EXPECT_EQ(Form1->TimeStampMinutes, 10);
    EXPECT_EQ(Form1->PlotSpeedMax, 150);
    EXPECT_EQ(Form1->PlotSpeedPosition, 300);
    EXPECT_EQ(Form1->YMaxIndex, 0);
    EXPECT_EQ(Form1->YMinIndex, 3);
    EXPECT_EQ(Form1->MeterScaleIndex, 9);
    Form1->Button9Click();
    const auto saved = station::splitLines(readSettings());
    EXPECT_EQ(saved[18], "2");
    EXPECT_EQ(saved[19], "0");
    EXPECT_EQ(saved[20], "4");
    EXPECT_EQ(saved[26], "300");
    EXPECT_EQ(saved[27], "0");
    EXPECT_EQ(saved[28], "3");
    EXPECT_EQ(saved[37], "9");
}

TEST_F(SettingsWindow, ResetToDefaultDeletesBothFilesAfterConfirmation) {
    writeSettings(validLines(dataDir().toStdString()));
    createMainWindow();
    QFile::copy(settingsFile(), dataDir() + "/SarvenholtDB.txt");
    dialogs->answers = {false};
    Form1->Button7Click();
    EXPECT_TRUE(QFile::exists(settingsFile()));
    dialogs->answers = {true};
    try {
        Form1->Button7Click();
        FAIL();
    } catch (const platform::ExitRequest& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(QFile::exists(dataDir() + "/SarvenholtDB.txt"));
}

class ReceiverControls : public StationFixture {};

TEST_F(ReceiverControls, GainAndSampleRateAndAverage) {
    createMainWindow();
    for (auto [pos, gain, text] : {std::tuple{100, 500, "50"}, std::tuple{1, 5, "0.5"}, std::tuple{61, 305, "30.5"}}) {
        Form1->ScrollBar2->setPosition(pos);
        EXPECT_EQ(Form1->TunerGain, gain);
        EXPECT_EQ(Form1->Edit11->text(), text);
    }
    Form1->ComboBox1->setItemIndex(2); // from code: no change of the rate
    EXPECT_EQ(Form1->SampleRate, 2400000u);
    Form1->ComboBox1Change();
    EXPECT_EQ(Form1->SampleRate, 300000u);
    Form1->ComboBox3->setItemIndex(8);
    Form1->ComboBox3Change();
    EXPECT_EQ(Form1->MovingAverageLength, 401);
}

TEST_F(ReceiverControls, TypedFrequencyAndTheEntryLamps) {
    createMainWindow();
    Form1->Panel2Click();
    EXPECT_TRUE(Form1->Edit16->isEnabled());
    EXPECT_FALSE(Form1->ScrollBar1->isEnabled());
    EXPECT_EQ(platform::panelColor(Form1->Panel2), platform::LampGreen);
    Form1->Edit16->clear();
    QTest::keyClicks(Form1->Edit16, "2000");
    EXPECT_EQ(Form1->CenterFrequency, 2000000000);
    EXPECT_EQ(Form1->Edit21->text(), "2000");
    Form1->Panel1Click();
    EXPECT_EQ(Form1->ScrollBar1->Position(), 1700);
    EXPECT_EQ(Form1->CenterFrequency, 1700000000);

    // Too large for the tuning field: refused like text that is no number.
    Form1->Panel2Click();
    Form1->Edit16->setText("3000");
    Form1->Edit16KeyUp();
    EXPECT_EQ(Form1->CenterFrequency, 1700000000);
    // Erased: the frequency stays; slider entry then reports the empty text.
    Form1->Edit16->clear();
    Form1->Edit16KeyUp();
    EXPECT_EQ(Form1->CenterFrequency, 1700000000);
    EXPECT_EQ(Form1->Edit21->text(), "1700");
    EXPECT_THROW(Form1->Panel1Click(), platform::EConvertError);
    EXPECT_EQ(Form1->FrequencySliderMode, 1);
}

TEST_F(ReceiverControls, LoConverterFrequency) {
    createMainWindow();
    Form1->ScrollBar1->setPosition(1296);
    Form1->Edit20->setText("400");
    Form1->Edit20KeyUp();
    EXPECT_EQ(Form1->Edit21->text(), "1696");
    Form1->Edit20->clear();
    Form1->Edit20KeyUp();
    EXPECT_EQ(Form1->Edit20->text(), "0");
    EXPECT_EQ(Form1->Edit21->text(), "1296");
}

TEST_F(ReceiverControls, SizeLevelRunsFromZeroToTwo) {
    createMainWindow();
    const QSize designed = Form1->size();
    Form1->Button16Click(); // "+" at level 0 does nothing
    EXPECT_EQ(Form1->size(), designed);
    for (int i = 0; i < 3; ++i) Form1->Button17Click();
    EXPECT_EQ(Form1->Form1SizeSteps, 2);
    EXPECT_EQ(Form1->size(), QSize(210, 411)); // 373 x 730 times 0.5625
    Form1->Button16Click();
    Form1->Button16Click();
    EXPECT_EQ(Form1->size(), designed);
}

TEST_F(ReceiverControls, TimeStampSetsThePlotSpeedSlider) {
    createAllWindows();
    Form6->ScrollBar2->setPosition(300);
    Form1->ComboBox4->setItemIndex(2);
    Form1->ComboBox4Change();
    EXPECT_EQ(Form1->TimeStampMinutes, 2);
    EXPECT_EQ(Form1->PlotSpeedMax, 150);
    EXPECT_EQ(Form6->ScrollBar2->maximum(), 150);
    EXPECT_EQ(Form6->ScrollBar2->Position(), 150);
    Form1->ComboBox4->setItemIndex(0);
    Form1->ComboBox4Change();
    EXPECT_EQ(Form1->PlotSpeedMax, 300);
    EXPECT_EQ(Form6->ScrollBar2->maximum(), 300);
    EXPECT_EQ(Form6->ScrollBar2->Position(), 150);
}

TEST_F(ReceiverControls, CheckReceiverListsItAgain) {
    createMainWindow();
    dialogs->entries.clear();
    Form1->Button4Click();
    EXPECT_TRUE(dialogs->contains("Sarvenholt Error:\nRTL-SDR not connected "));
    useReceivers({goodDongle()});
    Form1->Button4Click();
    EXPECT_EQ(Form1->Edit1->text(), "Generic RTL2832U OEM");
    EXPECT_FALSE(Form1->Button1->isEnabled()); // what start-up disabled stays disabled
}
