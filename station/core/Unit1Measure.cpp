// Measurement start and stop of the main window.
#include "Unit1.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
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
#include "station/measurement/CaptureThread.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/PlotRules.h"
#include "station/measurement/PlotThread.h"
#include "station/measurement/Unit100.h"
#include "station/measurement/Unit2.h"
#include "station/measurement/Unit6.h"
#include "station/sky/Unit19.h"

#include <QPushButton>

#include <chrono>

namespace {

// How long a start waits for the threads of the run before it: the capture
// thread ends after its current read (109 ms at the lowest sample rate), the
// measurement thread at its next stop test.
constexpr int PreviousRunWaitMs = 3000;

} // namespace

bool TForm1::EndMeasurementThreads(int timeoutMs) {
    if (plotCaller_) plotCaller_->Cancel();
    if (plotThread_ && !plotThread_->Finished()) StopPlot = 1;
    if (captureThread_ && !captureThread_->Finished()) StopCapture = 1;
    MeasurementWake.raise();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&] {
        return static_cast<int>(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    // Threads that outlast the bound are parked (a receiver that no longer
    // answers holds its capture thread in a read); while one runs, no new
    // run starts.
    if (plotThread_ && !plotThread_->WaitFor(left())) lateThreads_.Keep(std::move(plotThread_));
    if (captureThread_ && !captureThread_->WaitFor(left())) lateThreads_.Keep(std::move(captureThread_));
    plotThread_.reset();
    captureThread_.reset();
    plotCaller_.reset();
    return lateThreads_.WaitFor(left());
}

int32_t TForm1::PlotTickIntervalMs() const {
    if (!plotThread_ || plotThread_->Finished() || StopRequest == 1 || StopPlot == 1) return 0;
    return plotThread_->TickInterval();
}

platform::UiMailbox& TForm1::uiMailbox() {
    if (!mailbox_) mailbox_ = std::make_unique<platform::UiMailbox>();
    return *mailbox_;
}

station::MeasurementSettings TForm1::measurementSettings() const {
    station::MeasurementSettings settings;
    settings.loText = Edit20->text().toStdString();
    settings.centerFrequencyHz = CenterFrequency;
    settings.gainPosition = ScrollBar2->Position();
    settings.sampleRate = SampleRate;
    return settings;
}

void TForm1::reportCaptureFailure(int run, const station::CaptureFailure& failure) {
    if (run != measurementRun_ || !Form6) return;
    // The receiver delivers nothing more: the measurement ends as with "Stop ".
    if (NoisePlotRunning == 1) Form6->Button23Click();
    platform::dialogs().message(QString::fromStdString(station::captureFailureMessage(failure)));
}

void TForm1::Button1Click() {
    // A new measurement never runs beside the threads of the one before.
    if (!EndMeasurementThreads(PreviousRunWaitMs)) {
        platform::dialogs().message(QStringLiteral(
            "ERROR : The previous measurement has not ended yet (the receiver does not answer).\n"
            "The new measurement was not started."));
        return;
    }
    const int run = ++measurementRun_;
    if (!holds_) holds_ = std::make_unique<station::HoldValues>();
    platform::UiMailbox& mailbox = uiMailbox();

    // The tone generator's lists and pitch mapping start afresh with each
    // measurement.
    Form100->PrepareToneLists();
    // "3D Plot" needs PstRotator; without it the button says so.
    Form6->ShowRotatorPresence(Form19->PstRotatorActive != 0);
    // The run begins: the main window's launchers that would fight over the
    // receiver are held, the plot's suspend and restart offered.
    NoisePlotRunning = 1;
    Button19->setEnabled(false);
    Button13->setEnabled(false);
    Button13->repaint();
    Form6->OfferSuspendAndRestart();
    // The plot keeps the speed and Y range chosen last.
    Form6->ShowViewChoices(PlotSpeedPosition, YMaxIndex, YMinIndex);
    // Stop flags down for the threads about to start.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) *flag = 0;
    // The plot cannot be closed, nor the LO changed, while it runs.
    Form6->EnableClose(false);
    Edit20->setEnabled(false);
    // Time stamps need the slower half of the speed range.
    PlotSpeedMax = station::PlotSpeedMaxFor(ComboBox4->ItemIndex());
    Form6->EnableYChoices(true);
    Button6->setEnabled(false);
    Button4->setEnabled(false);
    PlotEnabled = 1;
    ShowFrequencyEntryMode();
    ScrollBar2->setEnabled(true);
    // The first measurement of the run sizes the plot window.
    if (FirstPlot == 1) {
        if (Form6SizeSteps >= 0 && Form6SizeSteps <= 2) {
            Form6->SetDefaultPlotSize();
            Form6->ShowSizeLevel(Form6SizeSteps);
        }
        FirstPlot = 0;
    }
    Form6->ShowRunningViewButtons();
    // The caption is built first: an LO text that is no integer ends the
    // start here, before anything runs.
    Form6->PrepareMeasurementChart(station::MeasurementChartCaption(measurementSettings()));
    Form2->SetMeasurementStartRange();
    Form6->HoldZoomAndHoldButtons();
    ComboBox1->setEnabled(false);
    ComboBox3->setEnabled(false);
    ComboBox4->setEnabled(false);
    Button1->setEnabled(false);
    StopRequest = 0;
    // A receiver unplugged since start-up ends the program, as at start-up.
    const std::shared_ptr<platform::ReceiverDriver> driver = platform::receiverDriver();
    if (listReceiver(*driver).count == 0) {
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nRTL-SDR not connected - Terminating program "));
        platform::endProgram(0);
    }
    repaint();
    Form6->show();
    Form6->ShowStatus(QStringLiteral("Loading"));
    StartTime = platform::DateTimeNow();
    // The capture thread; its failures come back to the UI thread.
    Form6->HoldChartPainting();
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
    Form6->ShowYChoices(YMaxIndex, YMinIndex);
    // The receiver opens and fills its first buffers meanwhile.
    platform::BusyDelay(1000);
    Form6->ShowStatus(QStringLiteral("Initializing"));
    // The measurement thread; its updates run on the UI thread.
    Form6->HoldChartPainting();
    plotCaller_ = std::make_unique<platform::UiCaller>(platform::guardedPost(mailbox),
                                                       [this] { return StopRequest == 1 || StopPlot == 1; });
    station::MyPlotThread::Options options;
    options.blockCountAtStart = blocksAtStart;
    plotThread_ = std::make_unique<station::MyPlotThread>(*this, *holds_, *Form6, *plotCaller_, options);
    plotThread_->Start();
    Button8->setEnabled(false);
    ShowFrequencyEntryMode();
    ScrollBar2->setEnabled(true);
    Form6->PlotFreshForScan = 1;
    // Every measurement starts at the fastest plot speed, on the real-time trace.
    Form6->SetPlotSpeed(300);
    Form6->Button9Click();
}

void TForm1::Button3Click() {
    Form6->ShowStatus(QStringLiteral("Stop"));
    StopRequest = 1;
    MeasurementWake.raise();
    Timer1->setInterval(0);
    // Each flag gets a moment for the thread that polls it.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) {
        *flag = 1;
        platform::BusyDelay(10);
    }
    // The receiver settings and the file list are free again.
    ComboBox1->setEnabled(true);
    ComboBox3->setEnabled(true);
    ComboBox4->setEnabled(true);
    ShowFrequencyEntryMode();
    ScrollBar2->setEnabled(true);
    Button1->setEnabled(true);
    Button6->setEnabled(true);
    Button8->setEnabled(true);
    DirectoryListBox1->setEnabled(true);
    Form6->ShowMeasurementStopped();
    // The file to save or load is the one named now.
    SelectedFileName = Edit5->text();
    Button13->setEnabled(true);
    NoisePlotRunning = 0;
    Form6->repaint();
}
