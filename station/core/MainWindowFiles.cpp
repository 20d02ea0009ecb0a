// Measurement files and the data folder lists of the main window.
#include "MainWindow.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/PlotWindow.h"

#include <QDir>
#include <QPushButton>

namespace {

// The file-system root is no place for measurement files.
bool isRootFolder(const QString& folder) { return QDir::cleanPath(QDir::fromNativeSeparators(folder)) == "/"; }

} // namespace

// SelectedFileName is set before the read, so it names the file even when the load fails and the
// failure message quotes it.
station::LoadedMeasurement MainWindow::readSelectedMeasurement() {
    SelectedFileName = selectedFileNameEdit->text();
    return station::readMeasurement(fileList->Directory(), SelectedFileName);
}

void MainWindow::onLoadFileClicked() {
    // The measurement timer drops to interval 0 before the file is read, so this happens whether
    // or not the load succeeds.
    measurementTimer->setInterval(0);
    station::LoadedMeasurement loaded = readSelectedMeasurement();
    // A file that does not load leaves the plot as it was.
    if (!loaded.ok()) {
        platform::dialogs().message(station::loadFailureMessage(SelectedFileName, loaded.chart));
        return;
    }
    // The window is sized before ShowLoadedMeasurement, which takes the chart data by move;
    // loaded.chart.data is not used after this.
    sizePlotWindowOnFirstShow();
    plotWindow->ShowLoadedMeasurement(std::move(loaded.chart.data), loaded.caption);
    if (ReceiverFree()) noisePlotButton->setEnabled(true);
    stopNoisePlotButton->setEnabled(false);
    // Sample rate and gain go through setControlEnabled so that a running receiver hold keeps
    // them; the time stamp combo is not a held receiver control and is disabled directly.
    setControlEnabled(sampleRateCombo, false);
    timeStampCombo->setEnabled(false);
    setControlEnabled(gainSlider, false);
    ShowFrequencyEntryMode();
}

void MainWindow::onDeleteFileClicked() {
    const QString name = fileList->FileName();
    if (name.isEmpty()) return;
    // One message comes back per file that could not be deleted; both lists are refreshed before
    // the messages show.
    const std::vector<QString> failures = station::deleteMeasurementFiles(fileList->Directory(), name);
    folderList->Update();
    fileList->Update();
    SelectedFileName = selectedFileNameEdit->text();
    for (const QString& failure : failures) platform::dialogs().message(failure);
}

void MainWindow::onFileListClicked() {
    // Load and delete are offered only when no noise plot runs and the band explorer is closed;
    // otherwise both buttons keep their state.
    if (NoisePlotRunning == 0 && BandExplorerOpen == 0) {
        // A loaded measurement's plot window could stop the receiver that
        // the noise horizon window holds.
        loadFileButton->setEnabled(HorizonWindowOpen == 0);
        deleteFileButton->setEnabled(true);
    }
    SelectedFileName = selectedFileNameEdit->text();
    platform::dialogs().message(QStringLiteral("Please use <3D data analyzer> to see plots "));
}

void MainWindow::onFileListChanged() { SelectedFileName = selectedFileNameEdit->text(); }

void MainWindow::onFolderListClicked() {
    const QString clicked = folderList->folderOfRow(folderList->currentRow());
    // An empty result leaves the folder list where it was.
    if (!clicked.isEmpty()) folderList->setDirectory(clicked);
    // The folder list's folder is the current folder.
    const QString folder = folderList->Directory();
    dataFolderEdit->setText(QDir::toNativeSeparators(folder));
    viewerButton->setEnabled(true);
    saveSettingsButton->setEnabled(true);
    if (ReceiverFree()) {
        noisePlotButton->setEnabled(true);
        bandExplorerButton->setEnabled(true);
    }
    // On the root folder the four buttons enabled above are switched off again, and the file list
    // does not move there.
    if (isRootFolder(dataFolderEdit->text())) {
        for (QPushButton* b : {noisePlotButton, viewerButton, bandExplorerButton, saveSettingsButton}) b->setEnabled(false);
        platform::dialogs().message(QStringLiteral("ERROR : Please choose a valid directory"));
        return;
    }
    if (fileList->Directory() != folder) fileList->setDirectory(folder);
    SelectedFileName = selectedFileNameEdit->text();
}

void MainWindow::onFolderListChanged() {
    // The same folder sync as a click, but without the root check or any button changes.
    const QString folder = folderList->Directory();
    dataFolderEdit->setText(QDir::toNativeSeparators(folder));
    if (fileList->Directory() != folder) fileList->setDirectory(folder);
    SelectedFileName = selectedFileNameEdit->text();
}
