// Measurement start and stop of the main window.
#include "MainWindow.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/Deadline.h"
#include "platform/core/ExitRequest.h"
#include "platform/core/Receiver.h"
#include "platform/core/UiCaller.h"
#include "platform/core/UiMailbox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
#include "station/core/MainChoices.h"
#include "station/core/ReceiverIdentity.h"
#include "station/measurement/BandExplorerWindow.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/PlotRules.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/PlotWindow.h"
#include "station/measurement/ToneWindow.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QPushButton>

bool MainWindow::EndMeasurementThreads(int timeoutMs) {
    if (plotCaller_) plotCaller_->Cancel();
    if (plotThread_ && !plotThread_->Finished()) StopPlot = 1;
    if (captureThread_ && !captureThread_->Finished()) StopCapture = 1;
    MeasurementWake.raise();
    const platform::Deadline deadline(timeoutMs);
    // Threads that outlast the bound are parked (a receiver that no longer
    // answers holds its capture thread in a read); while one runs, no new
    // run starts.
    if (plotThread_ && !plotThread_->WaitFor(deadline.leftMs())) lateThreads_.Keep(std::move(plotThread_));
    if (captureThread_ && !captureThread_->WaitFor(deadline.leftMs())) lateThreads_.Keep(std::move(captureThread_));
    plotThread_.reset();
    captureThread_.reset();
    plotCaller_.reset();
    return lateThreads_.WaitFor(deadline.leftMs());
}

bool MainWindow::FreeReceiver(int timeoutMs) {
    const platform::Deadline deadline(timeoutMs);
    const bool ended = EndMeasurementThreads(timeoutMs);
    // The band explorer's and the noise horizon's capture threads too.
    return CaptureThreadsRunning.waitForNone(deadline.leftMs()) && ended;
}

int32_t MainWindow::PlotTickIntervalMs() const {
    if (!plotThread_ || plotThread_->Finished() || StopRequest == 1 || StopPlot == 1) return 0;
    return plotThread_->TickInterval();
}

platform::UiMailbox& MainWindow::uiMailbox() {
    if (!mailbox_) mailbox_ = std::make_unique<platform::UiMailbox>();
    return *mailbox_;
}

station::MeasurementSettings MainWindow::measurementSettings() const {
    station::MeasurementSettings settings;
    settings.loText = loConverterFrequencyMhzEdit->text().toStdString();
    settings.centerFrequencyHz = CenterFrequency;
    settings.gainPosition = gainSlider->Position();
    settings.sampleRate = SampleRate;
    return settings;
}

void MainWindow::reportCaptureFailure(int run, const station::CaptureFailure& failure) {
    if (run != measurementRun_ || !plotWindow) return;
    // The receiver delivers nothing more: the measurement ends as with "Stop ".
    if (NoisePlotRunning == 1) plotWindow->onStopClicked();
    platform::dialogs().message(QString::fromStdString(station::captureFailureMessage(failure)));
}

void MainWindow::onNoisePlotClicked() {
    // A new measurement never runs beside the threads of the one before.
    // The run whose read hangs may be any window's (a measurement, the band
    // explorer, a map): the refusal names none of them.
    if (!FreeReceiver(station::ReceiverFreeWaitMs)) {
        platform::dialogs().message(QString::fromStdString(
            station::receiverBusyMessage(station::ReceiverLastRunText, "The new measurement was not started.")));
        return;
    }
    const int run = ++measurementRun_;
    if (!holds_) holds_ = std::make_unique<station::HoldValues>();
    platform::UiMailbox& mailbox = uiMailbox();

    // The tone generator's lists and pitch mapping start afresh with each
    // measurement.
    toneWindow->PrepareToneLists();
    // "3D Plot" needs PstRotator; without it the button says so.
    plotWindow->ShowRotatorPresence(skyExplorerWindow->PstRotatorActive != 0);
    // The run begins: the main window's launchers that would fight over the
    // receiver are held, the plot's suspend and restart offered.
    NoisePlotRunning = 1;
    enterLocationButton->setEnabled(false);
    bandExplorerButton->setEnabled(false);
    bandExplorerButton->repaint();
    plotWindow->OfferSuspendAndRestart();
    // The plot keeps the speed and Y range chosen last.
    plotWindow->ShowViewChoices(PlotSpeedPosition, YMaxIndex, YMinIndex);
    // Stop flags down for the threads about to start.
    lowerCaptureStop();
    for (station::Flag* flag : {&AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) *flag = 0;
    // The plot cannot be closed, nor the LO changed, while it runs.
    plotWindow->EnableClose(false);
    setControlEnabled(loConverterFrequencyMhzEdit, false);
    // Time stamps need the slower half of the speed range.
    PlotSpeedMax = station::PlotSpeedMaxFor(timeStampCombo->ItemIndex());
    plotWindow->EnableYChoices(true);
    loadFileButton->setEnabled(false);
    checkReceiverButton->setEnabled(false);
    PlotEnabled = 1;
    ShowFrequencyEntryMode();
    setControlEnabled(gainSlider, true);
    sizePlotWindowOnFirstShow();
    plotWindow->ShowRunningViewButtons();
    // The caption is built first: an LO text that is no integer ends the
    // start here, before anything runs.
    plotWindow->PrepareMeasurementChart(station::MeasurementChartCaption(measurementSettings()));
    meterWindow->SetMeasurementStartRange();
    plotWindow->HoldZoomAndHoldButtons();
    setControlEnabled(sampleRateCombo, false);
    movingAverageCombo->setEnabled(false);
    timeStampCombo->setEnabled(false);
    noisePlotButton->setEnabled(false);
    StopRequest = 0;
    // A receiver unplugged since start-up ends the program, as at start-up.
    const std::shared_ptr<platform::ReceiverDriver> driver = platform::receiverDriver();
    if (listReceiver(*driver).count == 0) {
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nRTL-SDR not connected - Terminating program "));
        platform::endProgram(0);
    }
    repaint();
    plotWindow->show();
    plotWindow->ShowStatus(QStringLiteral("Loading"));
    StartTime = platform::DateTimeNow();
    // The capture thread; its failures come back to the UI thread.
    plotWindow->HoldChartPainting();
    const uint64_t blocksAtStart = CaptureBlockCount;
    const platform::UiCaller failures(platform::guardedPost(mailbox));
    captureThread_ = std::make_unique<station::MyCaptureThread>(
        *this, driver, [this, run, failures](const station::CaptureFailure& failure) {
            failures.Queue([this, run, failure] { reportCaptureFailure(run, failure); });
        });
    captureThread_->Start();
    // No tick of an earlier run is served by this one.
    NewPointTick = 0;
    NewAverageTick = 0;
    TimeMarkerTick = 0;
    plotWindow->ShowYChoices(YMaxIndex, YMinIndex);
    // The receiver opens and fills its first buffers meanwhile. One that has
    // delivered nothing by then is still loading: the measurement thread
    // shows "Initializing" when its first block comes.
    platform::BusyDelay(1000);
    const bool nothingDelivered = CaptureBlockCount == blocksAtStart;
    if (!nothingDelivered) plotWindow->ShowStatus(QStringLiteral("Initializing"));
    // The measurement thread; its updates run on the UI thread.
    plotWindow->HoldChartPainting();
    plotCaller_ = std::make_unique<platform::UiCaller>(platform::guardedPost(mailbox),
                                                       [this] { return StopRequest == 1 || StopPlot == 1; });
    station::MyPlotThread::Options options;
    options.blockCountAtStart = blocksAtStart;
    options.waitingShown = nothingDelivered;
    plotThread_ = std::make_unique<station::MyPlotThread>(*this, *holds_, *plotWindow, *plotCaller_, options);
    plotThread_->Start();
    deleteFileButton->setEnabled(false);
    ShowFrequencyEntryMode();
    setControlEnabled(gainSlider, true);
    plotWindow->PlotFreshForScan = 1;
    // Every measurement starts at the fastest plot speed, on the real-time trace.
    plotWindow->SetPlotSpeed(300);
    plotWindow->onRealTimeTraceClicked();
}

// The plot window's first showing of the run, for a measurement or a loaded
// one, gives it the saved size.
void MainWindow::sizePlotWindowOnFirstShow() {
    if (FirstPlot != 1) return;
    if (PlotWindowSizeSteps >= 0 && PlotWindowSizeSteps <= 2) {
        plotWindow->SetDefaultPlotSize();
        plotWindow->ShowSizeLevel(PlotWindowSizeSteps);
    }
    FirstPlot = 0;
}

void MainWindow::onStopNoisePlotClicked() {
    // The band explorer reads the same receiver: its run ends as by its Stop.
    if (BandExplorerOpen == 1) bandExplorerWindow->StopRunning();
    plotWindow->ShowStatus(QStringLiteral("Stop"));
    // While the noise horizon window is open no measurement runs: the
    // capture that reads the receiver is its map's, and it goes on.
    const bool mapHoldsReceiver = HorizonWindowOpen == 1;
    if (!mapHoldsReceiver) StopRequest = 1;
    MeasurementWake.raise();
    measurementTimer->setInterval(0);
    // Each flag gets a moment for the thread that polls it.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) {
        if (flag == &StopCapture && mapHoldsReceiver) continue;
        *flag = 1;
        platform::BusyDelay(10);
    }
    // The receiver settings and the file list are free again; a loaded
    // measurement's plot window is not, while the noise horizon window holds
    // the receiver.
    enableUnlessBandExplorerOpen({sampleRateCombo, movingAverageCombo, timeStampCombo, deleteFileButton});
    if (!mapHoldsReceiver) enableUnlessBandExplorerOpen({loadFileButton});
    ShowFrequencyEntryMode();
    setControlEnabled(gainSlider, true);
    folderList->setEnabled(true);
    plotWindow->ShowMeasurementStopped();
    // The file to save or load is the one named now.
    SelectedFileName = selectedFileNameEdit->text();
    NoisePlotRunning = 0;
    // The start buttons come back unless the band explorer or the noise
    // horizon window holds the receiver.
    if (ReceiverFree()) {
        noisePlotButton->setEnabled(true);
        bandExplorerButton->setEnabled(true);
    }
    plotWindow->repaint();
}
