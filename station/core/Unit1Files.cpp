// Measurement files and the data folder lists of the main window.
#include "Unit1.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/Unit6.h"

#include <QDir>
#include <QPushButton>

namespace {

// The file-system root is no place for measurement files.
bool isRootFolder(const QString& folder) { return QDir::cleanPath(QDir::fromNativeSeparators(folder)) == "/"; }

} // namespace

station::LoadedMeasurement TForm1::readSelectedMeasurement() {
    SelectedFileName = Edit5->text();
    return station::readMeasurement(FileListBox1->Directory(), SelectedFileName);
}

void TForm1::Button6Click() {
    Timer1->setInterval(0);
    // Any failure is reported before SelectedFileName's file touches the plot. SelectedFileName
    // itself is still updated from Edit5 even when loading fails.
    station::LoadedMeasurement loaded = readSelectedMeasurement();
    // A file that does not load leaves the plot as it was.
    if (!loaded.ok()) {
        platform::dialogs().message(station::loadFailureMessage(SelectedFileName, loaded.chart));
        return;
    }
    Form6->ShowLoadedMeasurement(std::move(loaded.chart.data), loaded.caption);
    // After a successful load the noise plot can start again and stop is off. Sample rate, time
    // stamp and gain are locked to the loaded file, while the moving average combo stays usable.
    Button1->setEnabled(true);
    Button3->setEnabled(false);
    ComboBox1->setEnabled(false);
    ComboBox4->setEnabled(false);
    ScrollBar2->setEnabled(false);
    ShowFrequencyEntryMode();
}

void TForm1::Button8Click() {
    const QString name = FileListBox1->FileName();
    // An empty FileName means nothing is selected, so nothing is deleted.
    if (name.isEmpty()) return;
    const std::vector<QString> failures = station::deleteMeasurementFiles(FileListBox1->Directory(), name);
    // Both lists re-read before any failure is shown, so files that were deleted vanish even when
    // others failed. Each failure then gets its own message.
    DirectoryListBox1->Update();
    FileListBox1->Update();
    SelectedFileName = Edit5->text();
    for (const QString& failure : failures) platform::dialogs().message(failure);
}

void TForm1::FileListBox1Click() {
    // Load and Delete are offered only while no noise plot runs and the band explorer is closed.
    // The hint message appears on every click either way.
    if (NoisePlotRunning == 0 && BandExplorerOpen == 0) {
        Button6->setEnabled(true);
        Button8->setEnabled(true);
    }
    SelectedFileName = Edit5->text();
    platform::dialogs().message(QStringLiteral("Please use <3D data analyzer> to see plots "));
}

void TForm1::FileListBox1Change() { SelectedFileName = Edit5->text(); }

void TForm1::DirectoryListBox1Click() {
    const QString clicked = DirectoryListBox1->folderOfRow(DirectoryListBox1->currentRow());
    // An empty folder for the clicked row keeps the list where it is.
    if (!clicked.isEmpty()) DirectoryListBox1->setDirectory(clicked);
    // The folder list's folder is the current folder.
    const QString folder = DirectoryListBox1->Directory();
    Edit12->setText(QDir::toNativeSeparators(folder));
    // These buttons are enabled first and taken back by the root check below. For example,
    // "/tmp/.." cleans to "/" and disables Noise plot, 3D analyzer, Band explorer and Save
    // settings.
    Button12->setEnabled(true);
    Button9->setEnabled(true);
    if (NoisePlotRunning == 0 && BandExplorerOpen == 0) {
        Button1->setEnabled(true);
        Button13->setEnabled(true);
    }
    if (isRootFolder(Edit12->text())) {
        for (QPushButton* b : {Button1, Button12, Button13, Button9}) b->setEnabled(false);
        platform::dialogs().message(QStringLiteral("ERROR : Please choose a valid directory"));
        return;
    }
    // The file list is re-pointed only when its folder differs, so an unchanged folder is not read
    // again.
    if (FileListBox1->Directory() != folder) FileListBox1->setDirectory(folder);
    SelectedFileName = Edit5->text();
}

void TForm1::DirectoryListBox1Change() {
    // The same syncing as DirectoryListBox1Click, but without the root-folder check or any button
    // changes.
    const QString folder = DirectoryListBox1->Directory();
    Edit12->setText(QDir::toNativeSeparators(folder));
    if (FileListBox1->Directory() != folder) FileListBox1->setDirectory(folder);
    SelectedFileName = Edit5->text();
}
