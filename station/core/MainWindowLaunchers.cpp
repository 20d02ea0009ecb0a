// Window launchers, EXIT and the update check of the main window.
#include "MainWindow.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/ExitRequest.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/Launcher.h"
#include "platform/gui/RadioGroup.h"
#include "station/core/UpdateCheck.h"
#include "station/core/RevisionHistoryWindow.h"
#include "station/core/Version.h"
#include "station/mapping/NoiseHorizonWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/ToneWindow.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/PlotWindow.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/sky/RotatorLink.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/SkyExplorerWindow.h"
#include "station/sky/ReceiveChainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <initializer_list>

namespace {

#ifdef Q_OS_WIN
constexpr const char* ViewerProgram = "Terrazoom.exe";
#else
constexpr const char* ViewerProgram = "Terrazoom";
#endif
constexpr const char* ManualFile = "SarvenholtManual.pdf";


} // namespace

void MainWindow::onExitClicked() {
    StopRequest = 1;
    // Each flag gets a moment for the thread that polls it.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) {
        *flag = 1;
        platform::BusyDelay(10);
    }
    measurementTimer->setInterval(0);
    HorizonWindowOpen = 0;
    noiseHorizonWindow->Rotator->Switch(false);
    noiseHorizonWindow->Rotator->Stop();
    noiseHorizonWindow->Rotator->Stop();
    StopCapture = 1;
    StopHorizon = 1;
    StopFlashRead = 1;
    noiseHorizonWindow->Close();
    skyExplorerWindow->Rotator->Switch(false);
    skyExplorerWindow->onStopTrackingClicked();
    platform::endProgram(0);
}

void MainWindow::SkyExplorerClosed() {
    noiseHorizonButton->setEnabled(true);
    enterLocationButton->setEnabled(true);
    if (NoisePlotRunning == 1)
        bandExplorerButton->setEnabled(false);
    else if (BandExplorerOpen == 0)
        bandExplorerButton->setEnabled(true);
    skyExplorerButton->setEnabled(true);
}

void MainWindow::ScanWindowOpened() {
    scanWindowOpen_ = true;
    skyExplorerButton->setEnabled(false);
    setControlEnabled(frequencySlider, false);
}

void MainWindow::PlotWindowClosed() {
    setControlEnabled(loConverterFrequencyMhzEdit, true);
    // The location window stops the measurement: not while the noise horizon
    // window holds the receiver.
    if (HorizonWindowOpen == 0) enterLocationButton->setEnabled(true);
    if (ReceiverFree()) bandExplorerButton->setEnabled(true);
}

bool MainWindow::ReceiverFree() const { return NoisePlotRunning == 0 && BandExplorerOpen == 0 && HorizonWindowOpen == 0; }

void MainWindow::EnableLoEntry(bool on) { setControlEnabled(loConverterFrequencyMhzEdit, on); }

void MainWindow::ShowDataFolder() { fileList->setDirectory(QString::fromStdString(DataDir)); }

void MainWindow::RefreshFileLists() {
    folderList->Update();
    fileList->Update();
}

void MainWindow::ScanWindowClosed() {
    scanWindowOpen_ = false;
    skyExplorerButton->setEnabled(!RotatorWindowOpen());
    ShowFrequencyEntryMode();
}

void MainWindow::HorizonWindowClosed() {
    for (QPushButton* b : {enterLocationButton, bandExplorerButton, noiseHorizonButton}) b->setEnabled(true);
    enableUnlessBandExplorerOpen({noisePlotButton});
    // A 3D scan window still open keeps the sky explorer's launcher off.
    skyExplorerButton->setEnabled(!RotatorWindowOpen());
}

void MainWindow::onRevisionHistoryClicked() { revisionHistoryWindow->show(); }

void MainWindow::onBandExplorerClicked() {
    // A measurement stopped a moment ago may still hold the receiver; a read
    // that hangs keeps it, and the band explorer does not open.
    if (!FreeReceiver(station::ReceiverFreeWaitMs)) {
        platform::dialogs().message(BandExplorerWindow::ReceiverBusyText());
        return;
    }
    BandExplorerOpen = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{loConverterFrequencyMhzEdit, bandExplorerButton, sampleRateCombo, movingAverageCombo, timeStampCombo})
        setControlEnabled(w, false);
    bandExplorerWindow->ShowEmpty();
    plotWindow->hide();
    revisionHistoryWindow->hide();
    meterWindow->hide();
    noisePlotButton->setEnabled(false);
    stopNoisePlotButton->setEnabled(false);
    lowerCaptureStop();
    for (station::Flag* flag : {&AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) *flag = 0;
    loadFileButton->setEnabled(false);
    PlotEnabled = 1;
    checkReceiverButton->setEnabled(false);
    // Frequency and gain stay adjustable while the band explorer runs.
    ShowFrequencyEntryMode();
    setControlEnabled(gainSlider, true);
    repaint();
    StopRequest = 0;
    StartTime = platform::DateTimeNow();
    NewPointTick = 0;
    NewAverageTick = 0;
    TimeMarkerTick = 0;
    scanWindow->onCloseClicked();
    // The hydrogen-line procedure needs the full sample rate.
    bandExplorerWindow->StartInRealTimeMode(sampleRateCombo->ItemIndex() == 0);
}

namespace {

// Runs `start` with the program folder current, as the viewer and the manual
// expect, and makes the data folder current again afterwards. Returns the
// message to show, empty when all went well.
QString fromProgramFolder(MainWindow& form, const QString& fileName, const std::function<QString(const QString&)>& start) {
    const QString programDir = QString::fromStdString(form.ProgramDir);
    const QString path = QDir(programDir).absoluteFilePath(fileName);
    form.fileList->setDirectory(programDir);
    const QString problem = start(path);
    form.fileList->setDirectory(QString::fromStdString(form.DataDir));
    return problem;
}

} // namespace

void MainWindow::onViewerClicked() {
    onSaveSettingsClicked();
    StartViewer();
}

void MainWindow::StartOutsideProgram(const QString& fileName, const QString& what) {
    const QString problem = fromProgramFolder(*this, fileName, [&what](const QString& path) {
        if (!QFileInfo(path).isFile())
            return QStringLiteral("%1 could not be started:\n%2 was not found.").arg(what, QDir::toNativeSeparators(path));
        if (!platform::launcher().startProgram(path))
            return QStringLiteral("%1 could not be started:\n%2").arg(what, QDir::toNativeSeparators(path));
        return QString();
    });
    if (!problem.isEmpty()) platform::dialogs().message(problem);
}

void MainWindow::StartViewer() {
    StartOutsideProgram(QString::fromLatin1(ViewerProgram), QStringLiteral("The 3D data analyzer (Terrazoom)"));
}

void MainWindow::onHelpClicked() {
    const QString problem = fromProgramFolder(*this, QString::fromLatin1(ManualFile), [](const QString& path) {
        if (!QFileInfo(path).isFile())
            return QStringLiteral("The manual could not be opened:\n%1 was not found.")
                .arg(QDir::toNativeSeparators(path));
        if (!platform::launcher().openDocument(path))
            return QStringLiteral("The manual could not be opened: no program is set up to show PDF files.\n"
                                  "The manual is %1")
                .arg(QDir::toNativeSeparators(path));
        return QString();
    });
    if (!problem.isEmpty()) platform::dialogs().message(problem);
}

// The sky explorer, the 3D scan and the noise horizon each need the rotator
// link, and only one can hold it: a launcher refuses before it stops or
// opens anything while another window's link holds it.
bool MainWindow::RefuseWhileRotatorHeld(const station::RotatorLink& link) {
    // A link left on without its window open holds no window's work: the
    // launcher goes on, and a port really in use fails at the bind.
    if (!RotatorWindowOpen()) return false;
    const QString refusal = link.RefusalWhileHeld();
    if (refusal.isEmpty()) return false;
    platform::dialogs().message(refusal);
    return true;
}

bool MainWindow::RotatorWindowOpen() const {
    const station::RotatorLink* holder = station::RotatorLink::Holder();
    if (holder == nullptr) return false;
    const std::pair<const station::RotatorLink*, const QWidget*> windows[] = {
        {skyExplorerWindow->Rotator.get(), skyExplorerWindow},
        {scanWindow->Rotator.get(), scanWindow},
        {noiseHorizonWindow->Rotator.get(), noiseHorizonWindow}};
    for (const auto& [link, window] : windows)
        if (link == holder) return window->isVisible();
    return false;
}

void MainWindow::onSkyExplorerClicked() {
    if (RefuseWhileRotatorHeld(*skyExplorerWindow->Rotator)) return;
    SkyExplorerOpen = 1;
    for (QPushButton* b : {noiseHorizonButton, skyExplorerButton, enterLocationButton}) b->setEnabled(false);
    try {
        noiseHorizonWindow->Rotator->Switch(false);
        skyExplorerWindow->Rotator->Switch(true);
    } catch (...) {
        // The sky explorer cannot open without its link: give the buttons
        // back rather than leave them disabled for the rest of the run.
        skyExplorerWindow->Rotator->Switch(false);
        SkyExplorerOpen = 0;
        for (QPushButton* b : {noiseHorizonButton, skyExplorerButton, enterLocationButton}) b->setEnabled(true);
        throw;
    }
    plotWindow->Enable3DPlot(false);
    SkyExplorerUnopened = 0;
    skyExplorerWindow->OpenWithoutTarget();
}

void MainWindow::onNoiseHorizonClicked() {
    if (RefuseWhileRotatorHeld(*noiseHorizonWindow->Rotator)) return;
    platform::dialogs().message(
        QStringLiteral("Please be sure to read the information on this function \nreported on the visual manual."));
    noiseHorizonWindow->ShowRotatorPresence(skyExplorerWindow->PstRotatorActive != 0);
    plotWindow->Close();
    toneWindow->Close();
    bandExplorerWindow->onCloseClicked();
    noiseHorizonWindow->ResetProgress();
    noiseHorizonWindow->Rotator->Switch(true);
    lowerCaptureStop();
    StopRequest = 0;
    HorizonWindowOpen = 1;
    // "Load file" too: the plot window's close above ran the measurement
    // stop, which gave it back before the window counted as open.
    for (QPushButton* b : {noisePlotButton, skyExplorerButton, enterLocationButton, bandExplorerButton, loadFileButton})
        b->setEnabled(false);
    noiseHorizonWindow->ShowStep(HorizonStep);
    noiseHorizonWindow->ShowPhase(QStringLiteral("Ready"));
    noiseHorizonButton->setEnabled(false);
    noiseHorizonWindow->show();
}

void MainWindow::onRxChainClicked() {
    const double values[] = {DishDiameter, DishEfficiency, RxFrequency, LossBeforeLna, LnaNoiseFigure, LnaGain,
                             LossAfterLna, ReceiverNoiseFigure, TSky, TSpillover, Bandwidth};
    platform::TEdit* inputs[] = {receiveChainWindow->dishDiameterEdit, receiveChainWindow->dishEfficiencyEdit, receiveChainWindow->frequencyEdit, receiveChainWindow->lineLossBeforeLnaEdit,
                                 receiveChainWindow->lnaNoiseFigureEdit, receiveChainWindow->lnaGainEdit, receiveChainWindow->lineLossAfterLnaEdit, receiveChainWindow->receiverNoiseFigureEdit,
                                 receiveChainWindow->skyTemperatureKEdit, receiveChainWindow->spilloverTemperatureKEdit, receiveChainWindow->bandwidthEdit};
    for (size_t i = 0; i < std::size(values); ++i)
        inputs[i]->setText(QString::fromStdString(platform::FloatToStr(values[i])));
    receiveChainWindow->noisePredictionButton->setEnabled(false);
    receiveChainWindow->show();
}

// The check runs on a worker so that a slow or silent web site never freezes
// the station; its one message is shown on the UI thread when it ends. The
// button stays disabled meanwhile, so two checks never share the copy.
void MainWindow::onCheckUpdatesClicked() {
    if (updateCheck_) updateCheck_->Join();
    checkUpdatesButton->setEnabled(false);
    const station::UpdateCheckPlace place = station::updateCheckPlace();
    const platform::UiCaller ui(platform::guardedPost(uiMailbox()));
    auto finish = [this, ui](const std::string& message) {
        ui.Queue([this, message] {
            checkUpdatesButton->setEnabled(true);
            platform::dialogs().message(QString::fromStdString(message));
        });
    };
    try {
        updateCheck_ = std::make_unique<platform::WorkerThread>();
        updateCheck_->Start([place, finish] {
            std::string message;
            try {
                message = station::checkForUpdate(place, station::InstalledVersion, station::downloadVersionFile)
                              .message;
            } catch (const std::exception& e) {
                message = std::string("The update check failed:\n") + e.what();
            }
            finish(message);
        });
    } catch (const std::system_error& e) {
        checkUpdatesButton->setEnabled(true);
        platform::dialogs().message(QStringLiteral("The update check could not be started:\n") +
                                    QString::fromUtf8(e.what()));
    }
}
