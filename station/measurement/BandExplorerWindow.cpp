/*
 * The band explorer's window: it builds the widgets, passes each click and combo change to the
 * `BandExplorer` state object, then copies that object's `Controls` back into the widgets through
 * `applyControls`. The nested `Host` carries out `BandExplorerHost` by forwarding to the main
 * window and to this window's own thread handling. `StartThreads` creates a capture thread and an
 * FFT worker for each run and numbers the runs. Frames, failures and sample stalls from an earlier
 * run are dropped. Each frame goes through `ProcessSpectrumFrame`, which draws the returned view.
 * Chart painting is held back except for one paint at START and one per drawn frame.
 */
#include "BandExplorerWindow.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/Deadline.h"
#include "platform/core/Receiver.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Guard.h"
#include "station/core/MainWindow.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/SpectrumThread.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>

// Points to the live window. The constructor sets it, and the destructor clears it only while it
// still points to that window.
BandExplorerWindow* bandExplorerWindow = nullptr;

namespace {

// The designed steps stop here, whatever level the settings hold.
constexpr int MostShownSteps = 4;
// Pixel size of the chart's text. It also fixes the caption's offset above the chart area (see
// `setUpBandChart`).
constexpr int ChartFontPx = 15;

// A borderless read-only text in bold italic that lies over the chart.
void overlay(platform::TEdit* e, const QColor& colour, int fontPx) {
    e->setFrame(false);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QFont f = e->font();
    f.setBold(true);
    f.setItalic(true);
    // A size of 0 keeps the edit's own font size, as the three shift texts do. The referencing
    // text asks for 40 px.
    if (fontPx > 0) f.setPixelSize(fontPx);
    e->setFont(f);
    platform::setTextColour(e, colour);
}

// `QString::fromStdString` reads the bytes as UTF-8.
QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The main window and the run's threads, as the band explorer uses them.
struct BandExplorerWindow::Host final : station::BandExplorerHost {
    // The window owns this object through `host_`, so the reference to the window stays valid for
    // the host's life.
    explicit Host(BandExplorerWindow& window) : window(window) {}

    int32_t SliderPosition() const override { return mainWindow->FrequencySliderPosition(); }
    std::string LoText() const override { return mainWindow->LoConverterText(); }
    void SetLoText(const std::string& text) override { mainWindow->SetLoConverterText(qs(text)); }
    void TuneSlider(int32_t mhz) override { mainWindow->TuneFromSlider(mhz); }
    void RestoreTuning(const station::TuningSnapshot& tuning) override { mainWindow->RestoreTuning(tuning); }
    void ShowFrequencyEntryMode() override { mainWindow->ShowFrequencyEntryMode(); }
    void EnableMainControls(unsigned controls) override { mainWindow->EnableBandExplorerControls(controls); }
    void BusyDelay(int32_t milliseconds) override { platform::BusyDelay(milliseconds); }
    // Only on failure does the host show the busy message, so a caller that gets false just does
    // nothing more.
    bool WaitForThreads() override {
        if (window.WaitForThreads()) return true;
        platform::dialogs().message(BandExplorerWindow::ReceiverBusyText());
        return false;
    }
    void StartThreads(const station::SpectrumSettings& settings) override { window.StartThreads(settings); }

    BandExplorerWindow& window;
};

// `host_` must exist before `Explorer`, which keeps references to the main window and the host.
// The widgets must exist before the combos are filled. `applyControls` then selects the default
// indexes in the filled lists.
BandExplorerWindow::BandExplorerWindow(QWidget* owner) : platform::TForm(QStringLiteral("BandExplorerWindow"), owner) {
    bandExplorerWindow = this;
    setCaption(QStringLiteral("Band explorer"));
    host_ = std::make_unique<Host>(*this);
    Explorer = std::make_unique<station::BandExplorer>(*mainWindow, *host_);
    buildControls();
    connectHandlers();
    spectrumChart->ClearGraf();
    platform::fillCombo(fftLengthCombo, station::FftLengthChoices());
    platform::fillCombo(filterTapsCombo, station::FilterTapsChoices());
    platform::fillCombo(filterCutoffCombo, station::FilterCutoffChoices());
    platform::fillCombo(yMaxCombo, station::SpectrumYMaxChoices());
    platform::fillCombo(yMinCombo, station::SpectrumYMinChoices());
    setTop(mainWindow->BandExplorerWindowTopPx);
    setLeft(mainWindow->BandExplorerWindowLeftPx);
    applyControls();
    // A stored level is clamped to 0..4 before use. For example, 7 shows as 4. Level 0 is the
    // designed size, so nothing is resized.
    shownSteps_ = std::clamp(mainWindow->BandExplorerWindowSizeSteps, 0, MostShownSteps);
    if (shownSteps_ != 0) applySizeLevel(shownSteps_);
}

BandExplorerWindow::~BandExplorerWindow() {
    // Skipped when `mainWindow` is null. Otherwise both stop flags are raised so the two threads
    // end, and the wait is bounded by `ReceiverFreeWaitMs`.
    if (mainWindow) {
        mainWindow->StopCapture = 1;
        mainWindow->StopFft = 1;
        endThreads(platform::Deadline(station::ReceiverFreeWaitMs));
    }
    lingering_.Clear();
    if (bandExplorerWindow == this) bandExplorerWindow = nullptr;
}

void BandExplorerWindow::buildControls() {
    // The positions and sizes passed below are in this 937 by 660 design size.
    setDesignClientSize(937, 660);

    chartFrame = bevel(8, 8, 923, 503);
    spectrumChart = new platform::TRChart(this);
    // The chart sits inside `chartFrame`. Its X scale is hidden, and `frequencyMarksLabel` below
    // gives the frequencies instead.
    setUpBandChart(*spectrumChart);
    spectrumChart->move(25, 32);

    frequencyMarksLabel = label(QString(), 15, 487);
    {
        QFont f(QStringLiteral("Liberation Mono"));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        // The advance of the designed 10 pt fixed-pitch font, so that the
        // padded label texts keep their places under the chart.
        f.setPixelSize(12);
        frequencyMarksLabel->setFont(f);
    }
    // These four overlays lie over the chart area, and `applyControls` shows or hides them from
    // the `Controls` flags.
    referencingOverlayEdit = edit(QStringLiteral("Taking reference for linearization"), 154, 261, 687, 60);
    overlay(referencingOverlayEdit, Qt::blue, 40);
    hydrogenLineOverlayEdit = edit(QStringLiteral("Hydrogen line reference frequency \u2248 1420.406 Mhz"), 462, 66, 312, 21);
    overlay(hydrogenLineOverlayEdit, Qt::black, 0);
    redShiftOverlayEdit = edit(QStringLiteral("Red shift : moving away from us"), 392, 85, 188, 21);
    overlay(redShiftOverlayEdit, platform::ReadoutRed, 0);
    blueShiftOverlayEdit = edit(QStringLiteral("Blue shift : moving toward us"), 688, 85, 188, 21);
    overlay(blueShiftOverlayEdit, Qt::blue, 0);

    runFrame = bevel(8, 517, 140, 100);
    enlargeButton = button(QStringLiteral("+"), 15, 528, 24, 24);
    shrinkButton = button(QStringLiteral("-"), 15, 558, 24, 24);
    startButton = button(QStringLiteral("START"), 40, 527, 50, 53);
    stopButton = button(QStringLiteral("Stop"), 92, 527, 49, 53);
    closeButton = button(QStringLiteral("Close"), 15, 586, 126, 25);

    modeFrame = bevel(154, 517, 120, 100);
    realTimeButton = button(QStringLiteral("Real time"), 160, 525, 57, 25);
    peakHoldButton = button(QStringLiteral("Peak hold"), 160, 556, 57, 25);
    foldingButton = button(QStringLiteral("Folding"), 160, 587, 57, 27);
    resetButton = button(QStringLiteral("Reset"), 223, 525, 45, 85);

    hydrogenLineFrame = bevel(279, 517, 107, 100);
    hydrogenLineButton = button(QStringLiteral("H-Line"), 285, 522, 96, 30);
    linearizationButton = button(QStringLiteral("Linearization OFF"), 285, 555, 96, 29);
    hydrogenLineResetButton = button(QStringLiteral("Reset"), 285, 585, 96, 25);

    readoutFrame = bevel(392, 517, 538, 100);
    yMaxLabel = label(QStringLiteral("Ymax ="), 408, 531);
    yMaxCombo = combo(451, 528, 60, 21);
    yMinLabel = label(QStringLiteral("Ymin  ="), 408, 561);
    yMinCombo = combo(451, 555, 60, 21);
    cursorFrequencyMhzEdit = edit(QString(), 528, 527, 57, 21);
    cursorFrequencyUnitLabel = label(QStringLiteral("Mhz"), 591, 529);
    cursorLevelDbEdit = edit(QString(), 528, 555, 57, 21);
    cursorLevelUnitLabel = label(QStringLiteral("dB"), 591, 558);
    radialSpeedLabel = label(QStringLiteral("Speed of Galaxy's arm ="), 404, 589);
    radialSpeedKmPerSEdit = edit(QString(), 528, 586, 57, 21);
    radialSpeedUnitLabel = label(QStringLiteral("Km/sec"), 591, 589);
    filterCutoffLabel = label(QStringLiteral("Filter cutoff"), 655, 535);
    filterCutoffCombo = combo(717, 530, 63, 21);
    filterTapsLabel = label(QStringLiteral("Filter taps"), 663, 561);
    filterTapsCombo = combo(717, 557, 63, 21);
    fftLengthLabel = label(QStringLiteral("FFT Lenght"), 657, 588);
    fftLengthCombo = combo(717, 584, 63, 21);
    binWidthLabel = label(QStringLiteral("Bin width"), 788, 536);
    binWidthHzEdit = edit(QString(), 837, 531, 56, 21);
    binWidthUnitLabel = label(QStringLiteral("Hz"), 899, 535);
    peakBinLabel = label(QStringLiteral("Bin #"), 806, 561);
    peakBinEdit = edit(QString(), 837, 558, 56, 21);
    peakFrequencyLabel = label(QStringLiteral("Peak at"), 795, 587);
    peakFrequencyMhzEdit = edit(QString(), 837, 585, 56, 21);
    peakFrequencyUnitLabel = label(QStringLiteral("Mhz"), 899, 588);
    // These three show values that `BandExplorer` computes, so the user cannot type in them.
    for (platform::TEdit* e : {binWidthHzEdit, peakBinEdit, peakFrequencyMhzEdit}) e->setReadOnly(true);
    // A small padding and a 14 px drop-down let the values fit the 60 to 63 px wide combos.
    for (platform::TComboBox* c : {fftLengthCombo, filterTapsCombo, filterCutoffCombo, yMaxCombo, yMinCombo})
        c->setStyleSheet(QStringLiteral("QComboBox { padding-left: 2px; padding-right: 0px; }"
                                        "QComboBox::drop-down { width: 14px; }"));

    referenceFrequencyLabel = label(QStringLiteral("H-line reference at"), 250, 634, 138, 15);
    referenceFrequencyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both texts go to `StartHLine` and `ResetHLine` as they stand. A text that is not a whole
    // number throws out of the click handler before `applyControls` runs. The 98 matches the
    // default of `ReferenceFrames`.
    referenceFrequencyMhzEdit = edit(QStringLiteral("1418"), 392, 631, 53, 21);
    referenceFrequencyUnitLabel = label(QStringLiteral("MHz"), 450, 634);
    referenceFramesEdit = edit(QStringLiteral("98"), 479, 631, 53, 21);
    referenceFramesUnitLabel = label(QStringLiteral("frames"), 537, 634);
}

void BandExplorerWindow::connectHandlers() {
    using platform::onClick;
    // Every handler calls one `BandExplorer` method and then refreshes the widgets, so the widgets
    // never lag behind `Controls`.
    onClick(startButton, [this] { onStartClicked(); });
    onClick(stopButton, [this] { onStopClicked(); });
    onClick(closeButton, [this] { onCloseClicked(); });
    onClick(realTimeButton, [this] { onRealTimeClicked(); });
    onClick(peakHoldButton, [this] { onPeakHoldClicked(); });
    onClick(foldingButton, [this] { onFoldingClicked(); });
    onClick(resetButton, [this] { onResetClicked(); });
    onClick(hydrogenLineButton, [this] { onHydrogenLineClicked(); });
    onClick(hydrogenLineResetButton, [this] { onHydrogenLineResetClicked(); });
    onClick(linearizationButton, [this] { onLinearizationClicked(); });
    onClick(enlargeButton, [this] { onEnlargeClicked(); });
    onClick(shrinkButton, [this] { onShrinkClicked(); });
    fftLengthCombo->OnChange = [this] { onFftLengthChanged(); };
    filterTapsCombo->OnChange = [this] { onFilterTapsChanged(); };
    filterCutoffCombo->OnChange = [this] { onFilterCutoffChanged(); };
    yMaxCombo->OnChange = [this] { onYMaxChanged(); };
    yMinCombo->OnChange = [this] { onYMinChanged(); };
    // The first argument is ignored. `x` is in bins and `y` in dB, as `ReadMouse` expects.
    spectrumChart->OnMouseMoveInChart = [this](bool, double x, double y) { onSpectrumChartMouseMove(x, y); };
}

// The state's enabled and visible states and read-outs into the widgets.
void BandExplorerWindow::applyControls() {
    const station::BandExplorerControls& c = Explorer->Controls;
    // START and the three processing combos share the `StartEnabled` flag. `StopRunning` reads
    // that flag being false as a run in progress.
    for (QWidget* w : std::initializer_list<QWidget*>{startButton, fftLengthCombo, filterTapsCombo, filterCutoffCombo})
        w->setEnabled(c.StartEnabled);
    realTimeButton->setEnabled(c.RealTimeEnabled);
    peakHoldButton->setEnabled(c.PeakHoldEnabled);
    foldingButton->setEnabled(c.FoldingEnabled);
    resetButton->setEnabled(c.ResetEnabled);
    hydrogenLineButton->setEnabled(c.HLineEnabled);
    hydrogenLineResetButton->setEnabled(c.HLineResetEnabled);
    linearizationButton->setEnabled(c.LinearizationEnabled);
    linearizationButton->setText(QString::fromLatin1(station::linearizationCaptionText(c.Linearization)));
    // Italic and underline both follow `LinearizationItalic`, which is on while the reference is
    // being taken.
    QFont f = linearizationButton->font();
    f.setItalic(c.LinearizationItalic);
    f.setUnderline(c.LinearizationItalic);
    linearizationButton->setFont(f);
    referencingOverlayEdit->setVisible(c.ReferencingOverlayVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{redShiftOverlayEdit, blueShiftOverlayEdit, hydrogenLineOverlayEdit}) w->setVisible(c.ShiftOverlaysVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{radialSpeedLabel, radialSpeedKmPerSEdit, radialSpeedUnitLabel}) w->setVisible(c.SpeedReadoutVisible);
    // The combo indexes come back from the state, so a choice the state refuses or changes shows
    // as the state holds it.
    fftLengthCombo->setItemIndex(c.FftLengthIndex);
    filterTapsCombo->setItemIndex(c.FilterTapsIndex);
    filterCutoffCombo->setItemIndex(c.FilterCutoffIndex);
    yMaxCombo->setItemIndex(c.YMaxIndex);
    yMinCombo->setItemIndex(c.YMinIndex);
    binWidthHzEdit->setText(qs(c.BinWidthText));
    peakBinEdit->setText(qs(c.PeakBinText));
    peakFrequencyMhzEdit->setText(qs(c.PeakFrequencyText));
    frequencyMarksLabel->setText(qs(c.FrequencyMarks));
    showPointerReadout();
}

void BandExplorerWindow::showPointerReadout() {
    const station::MouseReadout& r = Explorer->Controls.Pointer;
    cursorFrequencyMhzEdit->setText(qs(r.Frequency));
    radialSpeedKmPerSEdit->setText(qs(r.Speed));
    cursorLevelDbEdit->setText(qs(r.Level));
}

void BandExplorerWindow::onStartClicked() {
    // The chart shows empty once, then waits with painting held back for the
    // frames, each of which paints it once.
    spectrumChart->setSuppressPaint(false);
    spectrumChart->setAutoRedraw(true);
    // Painting is let through only for this clear and paint, then held back again. Without the
    // last two calls, every later chart change would repaint outside the frame step.
    spectrumChart->ClearGraf();
    spectrumChart->ShowGraf();
    spectrumChart->setSuppressPaint(true);
    spectrumChart->setAutoRedraw(false);
    // `Start` runs after the chart is blank, so the first frame drawn lands on an empty chart.
    Explorer->Start();
    applyControls();
}

void BandExplorerWindow::onStopClicked() {
    Explorer->Stop();
    applyControls();
}

void BandExplorerWindow::StopRunning() {
    // `StartEnabled` is false only during a run, so this does nothing once stopped and `Stop`
    // never runs twice for one run.
    if (!Explorer->Controls.StartEnabled) onStopClicked();
}

void BandExplorerWindow::onCloseClicked() {
    // `Closed` runs before the window is closed and repositioned. `FormClose` repeats the same two
    // steps for a close that does not come through this button.
    Explorer->Closed();
    afterClose();
    Close();
}

bool BandExplorerWindow::FormCloseQuery() {
    // `CloseRequest` runs before any close, and the answer is always true, so a close is never
    // refused.
    Explorer->CloseRequest();
    applyControls();
    return true;
}

void BandExplorerWindow::FormClose() {
    Explorer->Closed();
    afterClose();
}

void BandExplorerWindow::afterClose() {
    // The window goes back to the position the main window stores, ready for the next time it is
    // shown.
    setTop(mainWindow->BandExplorerWindowTopPx);
    setLeft(mainWindow->BandExplorerWindowLeftPx);
    applyControls();
}

void BandExplorerWindow::onRealTimeClicked() {
    Explorer->ShowRealTime();
    applyControls();
}

void BandExplorerWindow::onPeakHoldClicked() {
    Explorer->ShowPeakHold();
    applyControls();
}

void BandExplorerWindow::onFoldingClicked() {
    Explorer->ShowFolding();
    applyControls();
}

void BandExplorerWindow::onResetClicked() {
    Explorer->Reset();
    applyControls();
}

void BandExplorerWindow::onHydrogenLineClicked() {
    Explorer->StartHLine(referenceFrequencyMhzEdit->text().toStdString(), referenceFramesEdit->text().toStdString());
    applyControls();
}

void BandExplorerWindow::onHydrogenLineResetClicked() {
    Explorer->ResetHLine(referenceFrequencyMhzEdit->text().toStdString(), referenceFramesEdit->text().toStdString());
    applyControls();
}

void BandExplorerWindow::onLinearizationClicked() {
    Explorer->ToggleLinearization();
    applyControls();
}

void BandExplorerWindow::onFftLengthChanged() {
    Explorer->ChooseFftLength(fftLengthCombo->ItemIndex());
    applyControls();
}

void BandExplorerWindow::onFilterTapsChanged() {
    Explorer->ChooseFilterTaps(filterTapsCombo->ItemIndex());
    applyControls();
}

void BandExplorerWindow::onFilterCutoffChanged() {
    Explorer->ChooseFilterCutoff(filterCutoffCombo->ItemIndex());
    applyControls();
}

void BandExplorerWindow::onYMaxChanged() {
    Explorer->ChooseYMax(yMaxCombo->ItemIndex());
    applyControls();
}

void BandExplorerWindow::onYMinChanged() {
    Explorer->ChooseYMin(yMinCombo->ItemIndex());
    applyControls();
}

// Between full size and one step smaller; a larger stored level is undone
// one step per press.
void BandExplorerWindow::onEnlargeClicked() {
    // Level 0 is full size, so there is nothing to enlarge.
    if (mainWindow->BandExplorerWindowSizeSteps == 0) return;
    mainWindow->BandExplorerWindowSizeSteps -= 1;
    shownSteps_ = std::clamp(mainWindow->BandExplorerWindowSizeSteps, 0, MostShownSteps);
    applySizeLevel(shownSteps_);
}

void BandExplorerWindow::onShrinkClicked() {
    // Shrinking goes only from level 0 to 1. For example, a stored 3 is undone by three enlarge
    // presses (3, 2, 1, 0), and shrink does nothing until level 0.
    if (mainWindow->BandExplorerWindowSizeSteps >= 1) return;
    mainWindow->BandExplorerWindowSizeSteps += 1;
    shownSteps_ = std::clamp(mainWindow->BandExplorerWindowSizeSteps, 0, MostShownSteps);
    applySizeLevel(shownSteps_);
}

void BandExplorerWindow::onSpectrumChartMouseMove(double x, double y) {
    // `ReadMouse` keeps its result in `Controls.Pointer`, so only the three pointer edits need
    // refreshing, not every control.
    Explorer->ReadMouse(x, y);
    showPointerReadout();
}

void BandExplorerWindow::ProcessSpectrumFrame(const station::SpectrumFrame& frame) {
    const station::BandExplorerView view = Explorer->ProcessFrame(frame);
    // The controls are refreshed for every frame, even when nothing is drawn, so buttons and
    // read-outs follow a stop or a re-tune done inside `ProcessFrame`.
    applyControls();
    // Stopped: no mode shows anything, and the chart keeps the last frame.
    if (view.Traces.empty() && !view.ShowMarker) return;
    drawView(view);
}

void setUpBandChart(platform::TRChart& chart) {
    chart.resize(905, 457);
    chart.setRimLeft(60);
    chart.setRimRight(30);
    chart.setRimTop(20);
    chart.setRimBottom(10);
    chart.setFontSize(ChartFontPx);
    // The caption sits in the top rim, above the chart area.
    chart.setCaptionPosY(-ChartFontPx - 3);
    chart.Scale1X().setVisible(false); // frequencyMarksLabel gives the frequencies
    chart.Scale1Y().setCaption(QStringLiteral("dB"));
    chart.Scale1Y().setDecPlaces(0);
}

void drawBandView(platform::TRChart& chart, const station::BandExplorerView& view) {
    chart.ClearGraf();
    chart.setDataColor(platform::clBlack);
    // The bins drawn, edge to edge, also when only the marker is.
    const int span = std::max(1, view.BinCount - 1);
    // With 32768 bins the X range is 0..32767. With 0 or 1 bins the span is 1, so the range is
    // never empty.
    chart.Scale1X().setRange(0, span);
    chart.Scale1Y().setRange(view.YMin, view.YMax);
    std::vector<station::TracePoint> points;
    for (const std::vector<float>& trace : view.Traces) {
        // `envelopeTrace` refills `points` from the trace and the chart area's pixel width. A
        // trace that yields no points is skipped.
        station::envelopeTrace(trace.data(), static_cast<int>(trace.size()), chart.ChartArea().width(), points);
        if (points.empty()) continue;
        chart.MoveTo(points[0].Bin, points[0].Level);
        for (size_t k = 1; k < points.size(); ++k) chart.DrawTo(points[k].Bin, points[k].Level);
    }
    if (view.ShowMarker) {
        // The marker is a red vertical line across the full dB range at `MarkerBin`. The colour
        // returns to black for whatever is drawn next.
        chart.setDataColor(platform::clRed);
        chart.Line(view.MarkerBin, view.YMin, view.MarkerBin, view.YMax);
        chart.setDataColor(platform::clBlack);
    }
    chart.setCaption(qs(view.Caption));
}

void BandExplorerWindow::drawView(const station::BandExplorerView& view) {
    // The chart is built with painting held back, shown once with `ShowGrafNewOnly`, and then held
    // back again. Each frame therefore paints exactly once.
    spectrumChart->setSuppressPaint(true);
    spectrumChart->setAutoRedraw(false);
    drawBandView(*spectrumChart, view);
    spectrumChart->setSuppressPaint(false);
    spectrumChart->setAutoRedraw(true);
    spectrumChart->ShowGrafNewOnly();
    spectrumChart->setSuppressPaint(true);
    spectrumChart->setAutoRedraw(false);
}

void BandExplorerWindow::StartThreads(const station::SpectrumSettings& settings) {
    // Each start takes a new run number, and the callbacks below capture it. A callback whose
    // number no longer equals `run_` belongs to an earlier run and is dropped.
    const int run = ++run_;
    // Failures are queued to the UI thread through `mailbox_`, so `captureFailed` and
    // `samplesStopped` run there.
    const platform::UiCaller failures(platform::guardedPost(mailbox_));
    capture_ = std::make_unique<station::MyCaptureThread>(
        *mainWindow, platform::receiverDriver(), [this, run, failures](const station::CaptureFailure& failure) {
            const QString text = qs(station::captureFailureMessage(failure));
            failures.Queue([this, run, text] { captureFailed(run, text); });
        });
    capture_->Start();
    // The predicate turns true once `StopFft` is 1. This lets a worker waiting for its frame to be
    // drawn give up when the run is being stopped.
    const platform::UiCaller frames(platform::guardedPost(mailbox_),
                                    [&stop = mainWindow->StopFft] { return stop.load() == 1; });
    auto draw = [this, run](station::SpectrumFrame& frame) {
        // A frame of an earlier run, handed on as that run was stopped.
        if (run != run_) return;
        ProcessSpectrumFrame(frame);
    };
    auto noSamples = [this, run, failures] { failures.Queue([this, run] { samplesStopped(run); }); };
    // The capture thread starts first, so the FFT worker starts with its sample source already
    // running.
    fft_ = std::make_unique<station::Thread_FFT>(*mainWindow, settings, station::SynchronousFrameSink(frames, draw),
                                                 noSamples);
    fft_->Start();
}

// A receiver that fails ends the run as Stop does, and the user is told.
void BandExplorerWindow::captureFailed(int run, const QString& message) {
    // Only a failure of the current run stops it. The message is shown for any run.
    if (run == run_) StopRunning();
    platform::dialogs().message(message);
}

QString BandExplorerWindow::ReceiverBusyText() {
    return qs(station::receiverBusyMessage(station::ReceiverLastRunText, "The band explorer was not started."));
}

// No block for a while (a read that hangs, or reads that return nothing):
// the frame would only stand still, so the run ends as Stop does.
void BandExplorerWindow::samplesStopped(int run) {
    // Nothing happens for an earlier run or when already stopped, so no message follows a user's
    // Stop.
    if (run != run_ || Explorer->Controls.StartEnabled) return;
    StopRunning();
    // `NoSamplesMs` is shown in whole seconds by integer division. For example, 5000 ms reads as 5
    // seconds.
    platform::dialogs().message(QStringLiteral(
        "ERROR : No samples arrive from the receiver: none came for %1 seconds.\n"
        "The band explorer was stopped; START tries again.")
                                    .arg(station::NoSamplesMs / 1000));
}

void BandExplorerWindow::ShowEmpty() {
    // The repaint takes the referencing text off the screen at once, before the window shows and
    // the chart paints empty.
    referencingOverlayEdit->hide();
    referencingOverlayEdit->repaint();
    show();
    spectrumChart->setSuppressPaint(false);
    spectrumChart->setAutoRedraw(true);
    spectrumChart->ClearGraf();
    spectrumChart->ShowGraf();
    spectrumChart->setSuppressPaint(true);
    spectrumChart->setAutoRedraw(false);
}

void BandExplorerWindow::StartInRealTimeMode(bool hydrogenLineOffered) {
    // Real time is set on and H-line off before `onStartClicked`, as `Launch` describes. Real
    // time's button is disabled because it is the active mode.
    Explorer->RealTimeMode = 1;
    Explorer->Controls.RealTimeEnabled = false;
    realTimeButton->setEnabled(false);
    Explorer->HLineMode = 0;
    onStartClicked();
    // This runs after `onStartClicked`'s `applyControls`, so it overrides `HLineEnabled` only
    // until the widgets are next refreshed.
    if (!hydrogenLineOffered) hydrogenLineButton->setEnabled(false);
}

bool BandExplorerWindow::endThreads(const platform::Deadline& deadline) {
    // A worker waiting for its frame to be drawn gives up once StopFft is up,
    // and a copy of the buffer waits a bounded time.
    if (fft_ && fft_->WaitFor(deadline.leftMs())) fft_.reset();
    // A capture thread still in its read is kept until it returns; the
    // station counts it until its receiver has closed.
    if (capture_ && !capture_->WaitFor(deadline.leftMs())) lingering_.Keep(std::move(capture_));
    // After a move to `lingering_`, this does nothing. Otherwise it releases a capture thread that
    // has ended.
    capture_.reset();
    lingering_.Running();
    // True only when the FFT worker has ended. A capture thread kept lingering does not count
    // against it.
    return !fft_;
}

bool BandExplorerWindow::WaitForThreads() {
    const platform::Deadline deadline(station::ReceiverFreeWaitMs);
    // Both steps share one deadline: `FreeReceiver` gets only the time that `endThreads` left. The
    // result is true only when both succeeded.
    const bool ended = endThreads(deadline);
    return mainWindow->FreeReceiver(deadline.leftMs()) && ended;
}

bool BandExplorerWindow::ThreadsRunning() {
    // A capture thread kept in `lingering_` counts as running until it returns.
    return (fft_ && !fft_->Finished()) || (capture_ && !capture_->Finished()) || lingering_.Running() > 0;
}
