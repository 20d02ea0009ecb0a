// The main window's data folder: folder list, file list, "Load file" (its
// file part) and "Delete file".
#include "support/StationFixture.h"

#include "platform/core/ChartDataFile.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainWindow.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/PlotWindow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using testsupport::StationFixture;

namespace {

// An ASSERT in a helper ends only the helper, so a failed open writes nothing and the test goes
// on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Compares trimmed item texts and returns -1 for a missing entry, which clickRow's ASSERT_GE then
// reports.
int rowOf(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == text) return i;
    return -1;
}

// Scrolls the row into view first, because an off-screen row's rectangle would place the click
// outside the viewport; a real mouse click runs the list's own click handling.
void clickRow(QListWidget* list, int row) {
    ASSERT_GE(row, 0);
    list->scrollToItem(list->item(row));
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// The fixture builds a data folder under the program folder with a subfolder, a saved measurement
// and loose files, then points the main window's lists at it as start-up does.
class DataFolder : public StationFixture {
protected:
    void SetUp() override {
        useReceivers({goodDongle()});
        dataDir = QDir(programDir()).filePath("data");
        ASSERT_TRUE(QDir().mkpath(dataDir + "/Sub"));
        platform::TrcChartData chart;
        // Three default chart items, so a load of this measurement shows 3 chart items.
        for (int i = 0; i < 3; ++i) chart.DataContainer.push_back(platform::TrcChartItem{});
        station::MeasurementSettings rx;
        rx.loText = "0";
        rx.centerFrequencyHz = 1420000000;
        rx.gainPosition = 40;
        rx.sampleRate = 2400000;
        // Gives Sun.1420.noise, the one file here that loads.
        station::saveMeasurement(dataDir, "Sun.1420", rx, chart);
        // This caption belongs to Sun.noise and must survive the deletion of Sun.1420.noise.
        writeFile(dataDir + "/Sun.capt", "SARVEN HOLT    another one\r\n");
        // Sun.noise and Moon.nsm are listed but hold no valid measurement; notes.txt is filtered
        // out by the file mask.
        writeFile(dataDir + "/Sun.noise", "x");
        writeFile(dataDir + "/Moon.nsm", "0.0\r\n");
        writeFile(dataDir + "/notes.txt", "x");
        createMainWindow();
        // Created with the main window as parent, so no one deletes it by hand.
        new PlotWindow(mainWindow); // "Load file" shows the measurement there
        // What the settings reader does at start-up.
        mainWindow->folderList->setFileList(mainWindow->fileList);
        mainWindow->fileList->setFileEdit(mainWindow->selectedFileNameEdit);
        mainWindow->fileList->setDirectory(dataDir);
        mainWindow->dataFolderEdit->setText(dataDir);
        mainWindow->SelectedFileName = mainWindow->selectedFileNameEdit->text();
        mainWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
        // Drops any dialogs from set-up, so each test sees only its own.
        dialogs->entries.clear();
    }

    void selectFile(const QString& name) { clickRow(mainWindow->fileList, rowOf(mainWindow->fileList, name)); }

    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < mainWindow->fileList->count(); ++i) out << mainWindow->fileList->item(i)->text();
        return out;
    }

    QString dataDir;
};

TEST_F(DataFolder, ListsMeasurementAndMapFiles) {
    // Only files matching the mask are listed, sorted, without the subfolder. The edit shows the
    // mask while nothing is selected, and setting the directory also made it the working
    // directory.
    EXPECT_EQ(listed(), (QStringList{"Moon.nsm", "Sun.1420.noise", "Sun.noise"}));
    EXPECT_EQ(mainWindow->selectedFileNameEdit->text(), "*.nsm;*.noise");
    EXPECT_EQ(QDir::currentPath(), QDir(dataDir).canonicalPath());
}

TEST_F(DataFolder, ClickOnAFileMakesItLoadableAndDeletable) {
    selectFile("Sun.1420.noise");
    EXPECT_EQ(mainWindow->selectedFileNameEdit->text(), "Sun.1420.noise");
    EXPECT_EQ(mainWindow->SelectedFileName, "Sun.1420.noise");
    EXPECT_TRUE(mainWindow->loadFileButton->isEnabled());
    EXPECT_TRUE(mainWindow->deleteFileButton->isEnabled());
    // A selected file brings this note once.
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"Please use <3D data analyzer> to see plots "});
}

TEST_F(DataFolder, NoLoadOrDeleteWhileMeasuringOrExploring) {
    // Each state flag is set through a pointer to member, and while it is set a selection is still
    // recorded but cannot be loaded or deleted; the flag is cleared again before the next round.
    for (auto flag : {&station::StationState::NoisePlotRunning, &station::StationState::BandExplorerOpen}) {
        (mainWindow->*flag) = 1;
        selectFile("Moon.nsm");
        EXPECT_FALSE(mainWindow->loadFileButton->isEnabled());
        EXPECT_FALSE(mainWindow->deleteFileButton->isEnabled());
        EXPECT_EQ(mainWindow->SelectedFileName, "Moon.nsm");
        (mainWindow->*flag) = 0;
    }
}

TEST_F(DataFolder, ClickOnAFolderEntersIt) {
    writeFile(dataDir + "/Sub/Deep.noise", "x");
    // Disabled first, to show that entering a valid folder enables them again.
    mainWindow->noisePlotButton->setEnabled(false);
    mainWindow->saveSettingsButton->setEnabled(false);
    clickRow(mainWindow->folderList, rowOf(mainWindow->folderList, "Sub"));
    const QString sub = QDir::cleanPath(dataDir + "/Sub");
    EXPECT_EQ(mainWindow->folderList->Directory(), sub);
    EXPECT_EQ(mainWindow->fileList->Directory(), sub);
    EXPECT_EQ(QDir::currentPath(), QDir(sub).canonicalPath());
    EXPECT_EQ(mainWindow->dataFolderEdit->text(), sub);
    EXPECT_EQ(listed(), QStringList{"Deep.noise"});
    // Entering a folder clears the selection back to the mask.
    EXPECT_EQ(mainWindow->SelectedFileName, "*.nsm;*.noise");
    for (QPushButton* b : {mainWindow->noisePlotButton, mainWindow->viewerButton, mainWindow->bandExplorerButton, mainWindow->saveSettingsButton}) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(dialogs->entries.empty());
    // Browsing does not change the data folder.
    EXPECT_NE(QString::fromStdString(mainWindow->DataDir), sub);
}

TEST_F(DataFolder, TheRootIsNoDataFolder) {
    // Choosing "/" is accepted in the lists, but the action buttons are disabled and an error
    // dialog is shown.
    clickRow(mainWindow->folderList, rowOf(mainWindow->folderList, "/"));
    EXPECT_EQ(mainWindow->dataFolderEdit->text(), "/");
    EXPECT_EQ(QDir::currentPath(), "/");
    for (QPushButton* b : {mainWindow->noisePlotButton, mainWindow->viewerButton, mainWindow->bandExplorerButton, mainWindow->saveSettingsButton})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"ERROR : Please choose a valid directory"});
    // Any other folder gives the buttons back.
    mainWindow->folderList->setCurrentRow(rowOf(mainWindow->folderList, "tmp"));
    // The row is set and the handler called directly, instead of a click; the folder list is
    // expected to contain /tmp.
    mainWindow->onFolderListClicked();
    EXPECT_EQ(mainWindow->dataFolderEdit->text(), "/tmp");
    for (QPushButton* b : {mainWindow->noisePlotButton, mainWindow->viewerButton, mainWindow->bandExplorerButton, mainWindow->saveSettingsButton}) EXPECT_TRUE(b->isEnabled());
}

TEST_F(DataFolder, FolderChangeFromCodeKeepsTheListsTogether) {
    // Changing the file list's directory from code moves the folder list and the edit with it, and
    // clears the selection.
    mainWindow->fileList->setDirectory(dataDir + "/Sub");
    EXPECT_EQ(mainWindow->folderList->Directory(), QDir::cleanPath(dataDir + "/Sub"));
    EXPECT_EQ(mainWindow->dataFolderEdit->text(), QDir::cleanPath(dataDir + "/Sub"));
    EXPECT_EQ(mainWindow->SelectedFileName, "*.nsm;*.noise");
}

TEST_F(DataFolder, DeleteRemovesTheFileAndItsOwnCaptionOnly) {
    selectFile("Sun.1420.noise");
    mainWindow->deleteFileButton->click();
    EXPECT_FALSE(QFile::exists(dataDir + "/Sun.1420.noise"));
    EXPECT_FALSE(QFile::exists(dataDir + "/Sun.1420.capt"));
    EXPECT_TRUE(QFile::exists(dataDir + "/Sun.capt"));
    // Only the deleted file leaves the list; the other two stay.
    EXPECT_EQ(listed(), (QStringList{"Moon.nsm", "Sun.noise"}));
    EXPECT_EQ(mainWindow->SelectedFileName, "*.nsm;*.noise");
    // Nothing selected: nothing happens.
    mainWindow->onDeleteFileClicked();
    EXPECT_EQ(listed(), (QStringList{"Moon.nsm", "Sun.noise"}));
    // Neither the deletion nor the empty call added a dialog after the selection note.
    EXPECT_EQ(dialogs->texts(), std::vector<QString>{"Please use <3D data analyzer> to see plots "});
}

TEST_F(DataFolder, LoadReadsTheSelectedPairAndFreesTheStart) {
    selectFile("Sun.1420.noise");
    // Puts the window in a measuring state, so the test can see the load stop the timer and swap
    // the buttons.
    mainWindow->measurementTimer->setInterval(5);
    mainWindow->noisePlotButton->setEnabled(false);
    mainWindow->stopNoisePlotButton->setEnabled(true);
    // Reads the pair directly first, to check the chart and the caption apart from the window.
    const station::LoadedMeasurement m = mainWindow->readSelectedMeasurement();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.chart.data.NumChartItems(), 3);
    EXPECT_EQ(m.caption, "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4");
    mainWindow->loadFileButton->click();
    // Interval 0 stops the timer.
    EXPECT_EQ(mainWindow->measurementTimer->interval(), 0);
    EXPECT_TRUE(mainWindow->noisePlotButton->isEnabled());
    EXPECT_FALSE(mainWindow->stopNoisePlotButton->isEnabled());
    EXPECT_FALSE(mainWindow->sampleRateCombo->isEnabled());
    EXPECT_FALSE(mainWindow->timeStampCombo->isEnabled());
    EXPECT_FALSE(mainWindow->gainSlider->isEnabled());
    // A successful load adds no dialog of its own.
    EXPECT_EQ(dialogs->entries.size(), 1u); // only the file-list note
    EXPECT_TRUE(plotWindow->isVisible());
    EXPECT_EQ(plotWindow->noiseChart->NumChartItems(), 3);
    EXPECT_EQ(plotWindow->noiseChart->Caption(), "SARVEN HOLT    Freq=1420Mhz,  gain=20dB, MSPS=2.4");
}

TEST_F(DataFolder, AFileThatDoesNotLoadIsReportedAndChangesNothing) {
    for (const char* name : {"Sun.noise", "Moon.nsm"}) {
        dialogs->entries.clear();
        selectFile(name);
        // Cleared again after selecting, so the count below holds only the load's own report.
        dialogs->entries.clear();
        mainWindow->noisePlotButton->setEnabled(false);
        mainWindow->loadFileButton->click();
        // Exactly one error, whose text begins with the quoted file name.
        ASSERT_EQ(dialogs->entries.size(), 1u) << name;
        EXPECT_TRUE(dialogs->entries[0].text.startsWith(QString("ERROR : \"%1\" ").arg(name)));
        // The failed load leaves the buttons and controls as they were, and the plot window
        // hidden.
        EXPECT_FALSE(mainWindow->noisePlotButton->isEnabled());
        EXPECT_TRUE(mainWindow->sampleRateCombo->isEnabled());
        EXPECT_FALSE(plotWindow->isVisible());
    }
}
