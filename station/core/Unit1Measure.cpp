// Measurement start and stop of the main window.
#include "Unit1.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/ExitRequest.h"
#include "platform/core/Receiver.h"
#include "platform/core/UiMailbox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&] {
        return static_cast<int>(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    const bool plotEnded = !plotThread_ || plotThread_->WaitFor(left());
    const bool captureEnded = !captureThread_ || captureThread_->WaitFor(left());
    if (!plotEnded || !captureEnded) return false;
    plotThread_.reset();
    captureThread_.reset();
    plotCaller_.reset();
    return true;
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
    if (!mailbox_) mailbox_ = std::make_unique<platform::UiMailbox>();
    platform::UiMailbox* mailbox = mailbox_.get();

    // 1. Tone generator lists and mapping.
    Form100->PrepareToneLists();
    // 2. "3D Plot" without PstRotator.
    if (Form19->PstRotatorActive == 0) {
        Form6->Button18->setText(QStringLiteral("3DPlot OFF"));
        QFont f = Form6->Button18->font();
        f.setItalic(true);
        Form6->Button18->setFont(f);
        Form6->Button18->setEnabled(false);
    } else {
        Form6->Button18->setEnabled(true);
    }
    // 3.
    NoisePlotRunning = 1;
    Button19->setEnabled(false);
    Button13->setEnabled(false);
    Button13->repaint();
    Form6->Button28->setEnabled(true);
    Form6->Button29->setEnabled(true);
    // 4.
    Form6->ScrollBar2->setPosition(PlotSpeedPosition);
    Form6->ComboBox1->setItemIndex(YMaxIndex);
    Form6->ComboBox2->setItemIndex(YMinIndex);
    Form6->ApplyYMaxChoice();
    Form6->ApplyYMinChoice();
    // 5.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) *flag = 0;
    // 6.
    Form6->Button24->setEnabled(false);
    Edit20->setEnabled(false);
    // 7. Time stamps need the slower half of the speed range.
    PlotSpeedMax = ComboBox4->ItemIndex() >= 1 ? 150 : 300;
    // 8.
    Form6->ComboBox1->setEnabled(true);
    Form6->ComboBox2->setEnabled(true);
    Button6->setEnabled(false);
    Button4->setEnabled(false);
    PlotEnabled = 1;
    ShowFrequencyEntryMode();
    ScrollBar2->setEnabled(true);
    // 9. The first measurement of the run sizes the plot window.
    if (FirstPlot == 1) {
        if (Form6SizeSteps >= 0 && Form6SizeSteps <= 2) {
            Form6->SetDefaultPlotSize();
            Form6->ShowSizeLevel(Form6SizeSteps);
        }
        FirstPlot = 0;
    }
    // 10.
    Form6->Button16->setEnabled(false);
    Form6->Apply3DPlotRule();
    for (QPushButton* b : {Form6->Button27, Form6->Button12, Form6->Button20}) b->setEnabled(false);
    Form6->ApplyBigRule();
    for (QPushButton* b : {Form6->Button7, Form6->Button8, Form6->Button9, Form6->Button10, Form6->Button11})
        b->setEnabled(true);
    // 11. The caption is built first: an LO text that is no integer ends
    // the start here.
    station::MeasurementSettings settings;
    settings.loText = Edit20->text().toStdString();
    settings.centerFrequencyHz = CenterFrequency;
    settings.gainPosition = ScrollBar2->Position();
    settings.sampleRate = SampleRate;
    Form6->PrepareMeasurementChart(station::MeasurementChartCaption(settings));
    // 12.
    Form2->SetMeasurementStartRange();
    for (QPushButton* b : {Form6->Button3, Form6->Button33, Form6->Button15, Form6->Button1, Form6->Button2,
                           Form6->Button4, Form6->Button5})
        b->setEnabled(false);
    ComboBox1->setEnabled(false);
    ComboBox3->setEnabled(false);
    ComboBox4->setEnabled(false);
    Button1->setEnabled(false);
    // 13.
    StopRequest = 0;
    // 14. Receiver check.
    const std::shared_ptr<platform::ReceiverDriver> driver = platform::receiverDriver();
    const station::ReceiverListing listing =
        station::listReceiver(*driver, static_cast<uint32_t>(DeviceIndex.load()));
    if (listing.count == 0) {
        platform::dialogs().message(QStringLiteral("Sarvenholt Error:\nRTL-SDR not connected - Terminating program "));
        platform::endProgram(0);
    }
    Edit1->setText(QString::fromLatin1(listing.name));
    Edit2->setText(QString::fromLatin1(listing.manufacturer));
    Edit3->setText(QString::fromLatin1(listing.product));
    // 15.
    repaint();
    Form6->show();
    Form6->Label2->setText(QStringLiteral("Loading"));
    Form6->Label2->repaint();
    // 16.
    StartTime = platform::DateTimeNow();
    // 17. Capture thread; its failures come back to the UI thread.
    Form6->HoldChartPainting();
    const uint64_t blocksAtStart = CaptureBlockCount;
    captureThread_ = std::make_unique<station::MyCaptureThread>(
        *this, driver, [this, run, mailbox](const station::CaptureFailure& failure) {
            mailbox->post([this, run, failure] { platform::guarded([&] { reportCaptureFailure(run, failure); }); });
        });
    captureThread_->Start();
    // 18.
    NewPointTick = 0;
    NewAverageTick = 0;
    TimeMarkerTick = 0;
    // 19.
    Form6->ComboBox1->setItemIndex(YMaxIndex);
    Form6->ComboBox2->setItemIndex(YMinIndex);
    Form6->ApplyYMaxChoice();
    Form6->ApplyYMinChoice();
    // 20. The receiver opens and fills its first buffers meanwhile.
    platform::BusyDelay(1000);
    // 21.
    Form6->Label2->setText(QStringLiteral("Initializing"));
    Form6->Label2->repaint();
    // 22. Measurement thread; its updates run on the UI thread.
    Form6->HoldChartPainting();
    plotCaller_ = std::make_unique<station::UiCaller>(
        [mailbox](std::function<void()> work) {
            mailbox->post([work = std::move(work)] { platform::guarded(work); });
        },
        [this] { return StopRequest == 1 || StopPlot == 1; });
    station::MyPlotThread::Options options;
    options.blockCountAtStart = blocksAtStart;
    plotThread_ = std::make_unique<station::MyPlotThread>(*this, *holds_, *Form6, *plotCaller_, options);
    plotThread_->Start();
    // 23.
    Timer1->setInterval(5);
    // 24.
    Button8->setEnabled(false);
    ShowFrequencyEntryMode();
    ScrollBar2->setEnabled(true);
    // 25.
    Form6->PlotFreshForScan = 1;
    // 26. Every measurement starts at the fastest plot speed.
    Form6->ScrollBar2->setPosition(300);
    // 27.
    Form6->Button9Click();
}

void TForm1::Button3Click() {
    // 1.
    Form6->Label2->setText(QStringLiteral("Stop"));
    Form6->Label2->repaint();
    // 2.
    StopRequest = 1;
    Timer1->setInterval(0);
    // 3. Each flag gets a moment for the thread that polls it.
    for (station::Flag* flag : {&StopCapture, &AbortScan, &StopPlot, &StopTimeMarker, &StopFft}) {
        *flag = 1;
        platform::BusyDelay(10);
    }
    // 4.
    ComboBox1->setEnabled(true);
    ComboBox3->setEnabled(true);
    ComboBox4->setEnabled(true);
    ShowFrequencyEntryMode();
    ScrollBar2->setEnabled(true);
    Button1->setEnabled(true);
    Button6->setEnabled(true);
    Button8->setEnabled(true);
    DirectoryListBox1->setEnabled(true);
    Form6->Button20->setEnabled(true);
    // 5.
    for (QPushButton* b : {Form6->Button1, Form6->Button2, Form6->Button3, Form6->Button4, Form6->Button5,
                           Form6->Button6, Form6->Button7, Form6->Button8, Form6->Button9, Form6->Button10,
                           Form6->Button11, Form6->Button15})
        b->setEnabled(false);
    Form6->Button12->setEnabled(true);
    // 6.
    SelectedFileName = Edit5->text();
    // 7.
    Button13->setEnabled(true);
    NoisePlotRunning = 0;
    Form6->repaint();
}
