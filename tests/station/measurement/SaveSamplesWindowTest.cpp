// The "Save samples" window and its export of the real-time readings.
#include "support/StationFixture.h"

#include "platform/gui/Controls.h"
#include "station/core/Unit1.h"
#include "station/measurement/Unit22.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

using testsupport::StationFixture;

class SaveSamplesWindow : public StationFixture {
protected:
    void SetUp() override {
        createAllWindows();
        Form1->Edit20->setText("0");
        Form1->CenterFrequency = 1420000000;
        Form1->ScrollBar2->setPosition(41);
        Form1->SampleRate = 2400000;
        dialogs->entries.clear();
    }
};

TEST_F(SaveSamplesWindow, ControlsFitTheDialog) {
    EXPECT_EQ(Form22->Caption(), "Save samples");
    EXPECT_EQ(Form22->Button1->text(), "Save RT ( Real Time ) samples ");
    EXPECT_EQ(Form22->Button2->text(), "Close");
    EXPECT_TRUE(Form22->Edit2->text().isEmpty());
    const QRect client(QPoint(0, 0), Form22->designClientSize());
    for (QWidget* w : Form22->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(client.contains(w->geometry())) << w->metaObject()->className() << " "
                                                    << w->property("text").toString().toStdString();
}

TEST_F(SaveSamplesWindow, BeforeAnyMeasurementExportsTheFirstThousand) {
    Form22->show();
    Form22->Button1->click();
    const QString name = Form22->Edit2->text();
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

TEST_F(SaveSamplesWindow, ReadingsOfTheLatestMeasurement) {
    Form1->RT_array[1] = 30.125;
    Form1->RT_array[2] = -0.5;
    Form1->RtPointIndex = 2;
    Form1->ElapsedHour = 1;
    Form1->ElapsedMin = 2;
    Form1->ElapsedSec = 3;
    Form22->ExportRealTimeSamples();
    const QString name = Form22->Edit2->text();
    EXPECT_TRUE(name.contains("_ET010203_DT")) << name.toStdString();
    QFile f(QDir(programDir()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "1 2\r\n30.13\r\n-0.50\r\n");
}

TEST_F(SaveSamplesWindow, AFileThatCannotBeWrittenIsReportedAndNotShown) {
    Form22->Edit2->setText("RT   F1420_earlier.csv");
    ASSERT_TRUE(QDir::setCurrent("/proc")); // no file can be created there, not even by root
    Form22->Button1->click();
    ASSERT_TRUE(QDir::setCurrent(programDir()));
    EXPECT_TRUE(Form22->Edit2->text().isEmpty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Message);
    EXPECT_TRUE(dialogs->entries[0].text.startsWith("ERROR : The samples were not saved.\nCannot create file"));
}

TEST_F(SaveSamplesWindow, AFullDiskIsReportedAndLeavesNoFile) {
    Form22->show();
    {
        testsupport::FileSizeLimit fullDisk(1000); // the 1001 lines need about 6 KB
        Form22->Button1->click();
    }
    EXPECT_TRUE(Form22->Edit2->text().isEmpty());
    ASSERT_EQ(dialogs->entries.size(), 1u);
    const QString text = dialogs->entries[0].text;
    EXPECT_TRUE(text.startsWith("ERROR : The samples were not saved.\nCannot create file \"" + programDir() + "/RT   F1420_"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(".csv\". File too large")) << text.toStdString();
    EXPECT_TRUE(QDir(programDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SaveSamplesWindow, NonNumericLoStopsBeforeWriting) {
    Form22->Edit2->setText("RT   F1420_earlier.csv");
    Form1->Edit20->setText("");
    Form22->Button1->click();
    ASSERT_EQ(dialogs->entries.size(), 1u);
    EXPECT_EQ(dialogs->entries[0].kind, platform::RecordingDialogs::Kind::Exception);
    EXPECT_EQ(dialogs->entries[0].text, "'' is not a valid integer value");
    EXPECT_EQ(Form22->Edit2->text(), "RT   F1420_earlier.csv");
    EXPECT_TRUE(QDir(programDir()).entryList({"*.csv"}, QDir::Files).isEmpty());
}

TEST_F(SaveSamplesWindow, CloseHidesIt) {
    Form22->show();
    Form22->Button2->click();
    EXPECT_FALSE(Form22->isVisible());
}
