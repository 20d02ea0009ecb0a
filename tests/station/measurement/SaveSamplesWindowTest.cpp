// The "Save samples" window and its export of the real-time readings.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/measurement/SaveSamplesWindow.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

using testsupport::StationFixture;

class SaveSamplesWindowTest : public StationFixture {
protected:
    // createAllWindows builds the windows first. These settings give names starting "RT
    // F1420_G20.5_MSPS2.4", and the dialog log is cleared so each test sees only the dialogs its
    // own actions raise.
    void SetUp() override {
        createAllWindows();
        mainWindow->loConverterFrequencyMhzEdit->setText("0");
        mainWindow->CenterFrequency = 1420000000;
        mainWindow->gainSlider->setPosition(41);
        mainWindow->SampleRate = 2400000;
        dialogs->entries.clear();
    }
};

TEST_F(SaveSamplesWindowTest, ControlsFitTheDialog) {
    EXPECT_EQ(saveSamplesWindow->Caption(), "Save samples");
    EXPECT_EQ(saveSamplesWindow->saveSamplesButton->text(), "Save RT ( Real Time ) samples ");
    EXPECT_EQ(saveSamplesWindow->closeButton->text(), "Close");
    EXPECT_TRUE(saveSamplesWindow->savedNameEdit->text().isEmpty());
    // Each direct child widget must lie inside the design client area; the failure message names
    // its class and its text.
    const QRect client(QPoint(0, 0), saveSamplesWindow->designClientSize());
    for (QWidget* w : saveSamplesWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(client.contains(w->geometry())) << w->metaObject()->className() << " "
                                                    << w->property("text").toString().toStdString();
}

// No measurement has run, so the elapsed part is ET000000 and the file holds 1000 zero readings.
// The DT part follows the clock, hence the twelve-digit pattern.
TEST_F(SaveSamplesWindowTest, BeforeAnyMeasurementExportsTheFirstThousand) {
    saveSamplesWindow->show();
    saveSamplesWindow->saveSamplesButton->click();
    const QString name = saveSamplesWindow->savedNameEdit->text();
    EXPECT_TRUE(QRegularExpression("^RT   F1420_G20\\.5_MSPS2\\.4_ET000000_DT\\d{12}\\.csv$").match(name).hasMatch())
        << name.toStdString();
    QFile f(QDir(programDir()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1002); // 1001 lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "1 1000\r");
    EXPECT_EQ(lines[1000], "0.00\r");
    EXPECT_TRUE(dialogs->entries.empty());
}

TEST_F(SaveSamplesWindowTest, ReadingsOfTheLatestMeasurement) {
    mainWindow->RT_array[1] = 30.125;
    mainWindow->RT_array[2] = -0.5;
    mainWindow->RtPointIndex = 2;
    mainWindow->ElapsedHour = 1;
    mainWindow->ElapsedMin = 2;
    mainWindow->ElapsedSec = 3;
    // Called directly rather than through the button. RtPointIndex 2 limits the file to two
    // readings, and 30.125 prints as 30.13.
    saveSamplesWindow->ExportRealTimeSamples();
    const QString name = saveSamplesWindow->savedNameEdit->text();
    EXPECT_TRUE(name.contains("_ET010203_DT")) << name.toStdString();
    QFile f(QDir(programDir()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "1 2\r\n30.13\r\n-0.50\r\n");
}

TEST_F(SaveSamplesWindowTest, AFileThatCannotBeWrittenIsReportedAndNotShown) {
    saveSamplesWindow->savedNameEdit->setText("RT   F1420_earlier.csv");
    // Only the current directory changes, and that alone makes the creation fail, so the export
    // writes into the current directory. It is restored before any assertion can end the test.
    ASSERT_TRUE(QDir::setCurrent("/proc")); // no file can be created there, not even by root
    saveSamplesWindow->saveSamplesButton->click();
    ASSERT_TRUE(QDir::setCurrent(programDir()));
    // A failed write clears the previously shown name and is reported as a Message, not as an
    // Exception.
    EXPECT_TRUE(saveSamplesWindow->savedNameEdit->text().isEmpty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Message);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("ERROR : The samples were not saved.\nCannot create file"));
}

TEST_F(SaveSamplesWindowTest, AFullDiskIsReportedAndLeavesNoFile) {
    saveSamplesWindow->show();
    {
        testsupport::FileSizeLimit fullDisk(1000); // the 1001 lines need about 6 KB
        saveSamplesWindow->saveSamplesButton->click();
    }
    // The limit ends with its scope before these checks, so only the export ran under it. The
    // message carries the full path and the system's reason, and 164 counts hidden files too, so
    // no partial file is left.
    EXPECT_TRUE(saveSamplesWindow->savedNameEdit->text().isEmpty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    const QString text = dialogs->entries[0].text;
    EXPECT_TRUE(text.startsWith("ERROR : The samples were not saved.\nCannot create file \"" + programDir() + "/RT   F1420_"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(".csv\". File too large")) << text.toStdString();
    EXPECT_TRUE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SaveSamplesWindowTest, NonNumericLoStopsBeforeWriting) {
    saveSamplesWindow->savedNameEdit->setText("RT   F1420_earlier.csv");
    mainWindow->loConverterFrequencyMhzEdit->setText("");
    saveSamplesWindow->saveSamplesButton->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    // A conversion failure arrives as an Exception, unlike the write failure at 148, and the
    // earlier name stays because nothing was written.
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_EQ(dialogs->entries[0].text, "'' is not a valid integer value");
    EXPECT_EQ(saveSamplesWindow->savedNameEdit->text(), "RT   F1420_earlier.csv");
    EXPECT_TRUE(QDir(programDir()).entryList({"*.csv"}, QDir::Files).isEmpty());
}

TEST_F(SaveSamplesWindowTest, CloseHidesIt) {
    saveSamplesWindow->show();
    saveSamplesWindow->closeButton->click();
    EXPECT_FALSE(saveSamplesWindow->isVisible());
}
