// The main window's data folder: folder list, file list, "Load file" (its
// file part) and "Delete file".
#include "support/StationFixture.h"

#include "platform/core/ChartDataFile.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/Unit1.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/Unit6.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using testsupport::StationFixture;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int rowOf(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == text) return i;
    return -1;
}

void clickRow(QListWidget* list, int row) {
    ASSERT_GE(row, 0);
    list->scrollToItem(list->item(row));
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class DataFolder : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        dataDir = QDir(programDir()).filePath("data");
        ASSERT_TRUE(QDir().mkpath(dataDir + "/Sub"));
        platform::TrcChartData chart;
        for (int i = 0; i < 3; ++i) chart.DataContainer.push_back(platform::TrcChartItem{});
        station::MeasurementSettings rx;
        rx.loText = "0";
        rx.centerFrequencyHz = 1420000000;
        rx.gainPosition = 40;
        rx.sampleRate = 2400000;
        station::saveMeasurement(dataDir, "Sun.1420", rx, chart);
        writeFile(dataDir + "/Sun.capt", "SARVEN HOLT    another one\r\n");
        writeFile(dataDir + "/Sun.noise", "x");
        writeFile(dataDir + "/Moon.nsm", "0.0\r\n");
        writeFile(dataDir + "/notes.txt", "x");
        createMainWindow();
        new TForm6(Form1); // "Load file" shows the measurement there
        // What the settings reader does at start-up.
        Form1->DirectoryListBox1->setFileList(Form1->FileListBox1);
        Form1->FileListBox1->setFileEdit(Form1->Edit5);
        Form1->FileListBox1->setDirectory(dataDir);
        Form1->Edit12->setText(dataDir);
        Form1->SelectedFileName = Form1->Edit5->text();
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        dialogs->entries.clear();
    }

    void selectFile(const QString& name) { clickRow(Form1->FileListBox1, rowOf(Form1->FileListBox1, name)); }

    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < Form1->FileListBox1->count(); ++i) out << Form1->FileListBox1->item(i)->text();
        return out;
    }

    QString dataDir;
};

TEST_F(DataFolder, ListsMeasurementAndMapFiles) {
    EXPECT_EQ(listed(), (QStringList{"Moon.nsm", "Sun.1420.noise", "Sun.noise"}));
    EXPECT_EQ(Form1->Edit5->text(), "*.nsm;*.noise");
    EXPECT_EQ(QDir::currentPath(), QDir(dataDir).canonicalPath());
}

TEST_F(DataFolder, ClickOnAFileMakesItLoadableAndDeletable) {
    selectFile("Sun.1420.noise");
    EXPECT_EQ(Form1->Edit5->text(), "Sun.1420.noise");
    EXPECT_EQ(Form1->SelectedFileName, "Sun.1420.noise");
    EXPECT_TRUE(Form1->Button6->isEnabled());
    EXPECT_TRUE(Form1->Button8->isEnabled());
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"Please use <3D data analyzer> to see plots "});
}

TEST_F(DataFolder, NoLoadOrDeleteWhileMeasuringOrExploring) {
    for (auto flag : {&station::StationState::NoisePlotRunning, &station::StationState::BandExplorerOpen}) {
        (Form1->*flag) = 1;
        selectFile("Moon.nsm");
        EXPECT_FALSE(Form1->Button6->isEnabled());
        EXPECT_FALSE(Form1->Button8->isEnabled());
        EXPECT_EQ(Form1->SelectedFileName, "Moon.nsm");
        (Form1->*flag) = 0;
    }
}

TEST_F(DataFolder, ClickOnAFolderEntersIt) {
    writeFile(dataDir + "/Sub/Deep.noise", "x");
    Form1->Button1->setEnabled(false);
    Form1->Button9->setEnabled(false);
    clickRow(Form1->DirectoryListBox1, rowOf(Form1->DirectoryListBox1, "Sub"));
    const QString sub = QDir::cleanPath(dataDir + "/Sub");
    EXPECT_EQ(Form1->DirectoryListBox1->Directory(), sub);
    EXPECT_EQ(Form1->FileListBox1->Directory(), sub);
    EXPECT_EQ(QDir::currentPath(), QDir(sub).canonicalPath());
    EXPECT_EQ(Form1->Edit12->text(), sub);
    EXPECT_EQ(listed(), QStringList{"Deep.noise"});
    EXPECT_EQ(Form1->SelectedFileName, "*.nsm;*.noise");
    for (QPushButton* b : {Form1->Button1, Form1->Button12, Form1->Button13, Form1->Button9}) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(dialogs->entries.empty());
    // Browsing does not change the data folder.
    EXPECT_NE(QString::fromStdString(Form1->DataDir), sub);
}

TEST_F(DataFolder, TheRootIsNoDataFolder) {
    clickRow(Form1->DirectoryListBox1, rowOf(Form1->DirectoryListBox1, "/"));
    EXPECT_EQ(Form1->Edit12->text(), "/");
    EXPECT_EQ(QDir::currentPath(), "/");
    for (QPushButton* b : {Form1->Button1, Form1->Button12, Form1->Button13, Form1->Button9})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"ERROR : Please choose a valid directory"});
    // Any other folder gives the buttons back.
    Form1->DirectoryListBox1->setCurrentRow(rowOf(Form1->DirectoryListBox1, "tmp"));
    Form1->DirectoryListBox1Click();
    EXPECT_EQ(Form1->Edit12->text(), "/tmp");
    for (QPushButton* b : {Form1->Button1, Form1->Button12, Form1->Button13, Form1->Button9}) EXPECT_TRUE(b->isEnabled());
}

TEST_F(DataFolder, FolderChangeFromCodeKeepsTheListsTogether) {
    Form1->FileListBox1->setDirectory(dataDir + "/Sub");
    EXPECT_EQ(Form1->DirectoryListBox1->Directory(), QDir::cleanPath(dataDir + "/Sub"));
    EXPECT_EQ(Form1->Edit12->text(), QDir::cleanPath(dataDir + "/Sub"));
    EXPECT_EQ(Form1->SelectedFileName, "*.nsm;*.noise");
}

TEST_F(DataFolder, DeleteRemovesTheFileAndItsOwnCaptionOnly) {
    selectFile("Sun.1420.noise");
    Form1->Button8->click();
    EXPECT_FALSE(QFile::exists(dataDir + "/Sun.1420.noise"));
    EXPECT_FALSE(QFile::exists(dataDir + "/Sun.1420.capt"));
    EXPECT_TRUE(QFile::exists(dataDir + "/Sun.capt"));
    EXPECT_EQ(listed(), (QStringList{"Moon.nsm", "Sun.noise"}));
    EXPECT_EQ(Form1->SelectedFileName, "*.nsm;*.noise");
    // Nothing selected: nothing happens.
    Form1->Button8Click();
    EXPECT_EQ(listed(), (QStringList{"Moon.nsm", "Sun.noise"}));
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"Please use <3D data analyzer> to see plots "});
}

TEST_F(DataFolder, LoadReadsTheSelectedPairAndFreesTheStart) {
    selectFile("Sun.1420.noise");
    Form1->Timer1->setInterval(5);
    Form1->Button1->setEnabled(false);
    Form1->Button3->setEnabled(true);
    const station::LoadedMeasurement m = Form1->readSelectedMeasurement();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.chart.data.NumChartItems(), 3);
    EXPECT_EQ(m.caption, "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4");
    Form1->Button6->click();
    EXPECT_EQ(Form1->Timer1->interval(), 0);
    EXPECT_TRUE(Form1->Button1->isEnabled());
    EXPECT_FALSE(Form1->Button3->isEnabled());
    EXPECT_FALSE(Form1->ComboBox1->isEnabled());
    EXPECT_FALSE(Form1->ComboBox4->isEnabled());
    EXPECT_FALSE(Form1->ScrollBar2->isEnabled());
    EXPECT_EQ(dialogs->entries.size(), 1u); // only the file-list note
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(Form6->RChart1->NumChartItems(), 3);
    EXPECT_EQ(Form6->RChart1->Caption(), "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4");
}

TEST_F(DataFolder, AFileThatDoesNotLoadIsReportedAndChangesNothing) {
    for (const char* name : {"Sun.noise", "Moon.nsm"}) {
        dialogs->entries.clear();
        selectFile(name);
        dialogs->entries.clear();
        Form1->Button1->setEnabled(false);
        Form1->Button6->click();
        ASSERT_EQ(dialogs->entries.size(), 1u) << name;
        EXPECT_TRUE(dialogs->entries[0].text.startsWith(QString("ERROR : \"%1\" ").arg(name)));
        EXPECT_FALSE(Form1->Button1->isEnabled());
        EXPECT_TRUE(Form1->ComboBox1->isEnabled());
        EXPECT_FALSE(Form6->isVisible());
    }
}
