/*
 * Runs the band explorer window. It builds the chart and controls, hands each button press and
 * list change to station::BandExplorer, and then copies the explorer's Controls back into the
 * widgets with applyControls. The explorer reaches the private StartThreads through Host; every
 * run gets a number, so frames and capture failures queued by an earlier run are dropped. FFT
 * frames come to the UI thread through the mailbox, and ProcessSpectrumFrame draws each one while
 * painting is otherwise held back. Form1's StopCapture and StopFft flags end the threads, and
 * WaitForThreads collects them.
 */
#include "Unit14.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/Receiver.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Guard.h"
#include "station/core/Unit1.h"
#include "station/measurement/BandExplorer.h"
#include "station/measurement/CaptureThread.h"
#include "station/measurement/SpectrumThread.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>

// Set by the constructor and cleared by the destructor only while it still points at that window.
TForm14* Form14 = nullptr;

namespace {

// How long a new START waits for the capture thread of the run before; one
// read lasts at most 110 ms at the lowest sample rate.
constexpr int CaptureEndMs = 3000;
// The designed steps stop here, whatever level the settings hold.
constexpr int MostShownSteps = 4;
// Also sets how far the caption sits above the chart area in setUpBandChart, so the caption and
// the font size stay in step.
constexpr int ChartFontPx = 15;

// The Text role is set for the active, inactive and disabled groups, so the colour holds when the
// window loses focus or the widget is disabled.
void textColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(group, QPalette::Text, colour);
    w->setPalette(pal);
}

// A borderless read-only text in bold italic that lies over the chart.
void overlay(platform::TEdit* e, const QColor& colour, int fontPx) {
    e->setFrame(false);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QFont f = e->font();
    f.setBold(true);
    f.setItalic(true);
    // A size of 0, as the three shift overlays pass, keeps the widget's own font size and changes
    // only its weight and style.
    if (fontPx > 0) f.setPixelSize(fontPx);
    e->setFont(f);
    textColour(e, colour);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The main window and the run's threads, as the band explorer uses them.
struct TForm14::Host final : station::BandExplorerHost {
    explicit Host(TForm14& window) : window(window) {}

    int32_t SliderPosition() const override { return Form1->FrequencySliderPosition(); }
    std::string LoText() const override { return Form1->LoConverterText(); }
    void SetLoText(const std::string& text) override { Form1->SetLoConverterText(qs(text)); }
    void TuneSlider(int32_t mhz) override { Form1->TuneFromSlider(mhz); }
    void RestoreTuning(const station::TuningSnapshot& tuning) override { Form1->RestoreTuning(tuning); }
    void ShowFrequencyEntryMode() override { Form1->ShowFrequencyEntryMode(); }
    void EnableMainControls(unsigned controls) override { Form1->EnableBandExplorerControls(controls); }
    void BusyDelay(int32_t milliseconds) override { platform::BusyDelay(milliseconds); }
    // These two route the explorer back into the window, which owns the run's threads and the
    // mailbox they report to.
    void WaitForThreads() override { window.WaitForThreads(); }
    void StartThreads(const station::SpectrumSettings& settings) override { window.StartThreads(settings); }

    TForm14& window;
};

TForm14::TForm14(QWidget* owner) : platform::TForm(QStringLiteral("TForm14"), owner) {
    Form14 = this;
    setCaption(QStringLiteral("Band explorer"));
    // host_ is made first because the explorer is given a reference to it.
    host_ = std::make_unique<Host>(*this);
    Explorer = std::make_unique<station::BandExplorer>(*Form1, *host_);
    buildControls();
    connectHandlers();
    RChart1->ClearGraf();
    platform::fillCombo(ComboBox1, station::FftLengthChoices());
    platform::fillCombo(ComboBox2, station::FilterTapsChoices());
    platform::fillCombo(ComboBox3, station::FilterCutoffChoices());
    platform::fillCombo(ComboBox4, station::SpectrumYMaxChoices());
    platform::fillCombo(ComboBox5, station::SpectrumYMinChoices());
    setTop(Form1->Form14Top);
    setLeft(Form1->Form14Left);
    // Runs after the five lists are filled, so the indices held in Controls select entries that
    // exist.
    applyControls();
    // The stored level is clamped to 0..4 for display only: with 7 stored, the window shows level
    // 4 and Form1 still holds 7.
    shownSteps_ = std::clamp(Form1->Form14SizeSteps, 0, MostShownSteps);
    if (shownSteps_ != 0) applySizeLevel(shownSteps_);
}

TForm14::~TForm14() {
    if (Form1) {
        // Both stop flags go up before WaitForThreads, as it requires. Without Form1 there are no
        // flags to raise, and the wait is skipped.
        Form1->StopCapture = 1;
        Form1->StopFft = 1;
        WaitForThreads();
    }
    // Capture threads left from earlier runs are dropped from the park here.
    lingering_.Clear();
    if (Form14 == this) Form14 = nullptr;
}

void TForm14::buildControls() {
    setDesignClientSize(937, 660);

    Bevel1 = bevel(8, 8, 923, 503);
    RChart1 = new platform::TRChart(this);
    setUpBandChart(*RChart1);
    RChart1->move(25, 32);

    Label8 = label(QString(), 15, 487);
    {
        // A fixed-pitch font, so the padded frequency marks in Label8 line up with the bins under
        // the chart.
        QFont f(QStringLiteral("Liberation Mono"));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        // The advance of the designed 10 pt fixed-pitch font, so that the
        // padded label texts keep their places under the chart.
        f.setPixelSize(12);
        Label8->setFont(f);
    }
    Edit13 = edit(QStringLiteral("Taking reference for linearization"), 154, 261, 687, 60);
    overlay(Edit13, Qt::blue, 40);
    Edit9 = edit(QStringLiteral("Hydrogen line reference frequency \u2248 1420.406 Mhz"), 462, 66, 312, 21);
    overlay(Edit9, Qt::black, 0);
    Edit7 = edit(QStringLiteral("Red shift : moving away from us"), 392, 85, 188, 21);
    overlay(Edit7, Qt::red, 0);
    Edit8 = edit(QStringLiteral("Blue shift : moving toward us"), 688, 85, 188, 21);
    overlay(Edit8, Qt::blue, 0);

    Bevel2 = bevel(8, 517, 140, 100);
    Button12 = button(QStringLiteral("+"), 15, 528, 24, 24);
    Button13 = button(QStringLiteral("-"), 15, 558, 24, 24);
    Button1 = button(QStringLiteral("START"), 40, 527, 50, 53);
    Button2 = button(QStringLiteral("Stop"), 92, 527, 49, 53);
    Button3 = button(QStringLiteral("Close"), 15, 586, 126, 25);

    Bevel3 = bevel(154, 517, 120, 100);
    Button6 = button(QStringLiteral("Real time"), 160, 525, 57, 25);
    Button4 = button(QStringLiteral("Peak hold"), 160, 556, 57, 25);
    Button7 = button(QStringLiteral("Folding"), 160, 587, 57, 27);
    Button8 = button(QStringLiteral("Reset"), 223, 525, 45, 85);

    Bevel4 = bevel(279, 517, 107, 100);
    Button9 = button(QStringLiteral("H-Line"), 285, 522, 96, 30);
    Button15 = button(QStringLiteral("Linearization OFF"), 285, 555, 96, 29);
    Button10 = button(QStringLiteral("Reset"), 285, 585, 96, 25);

    Bevel5 = bevel(392, 517, 538, 100);
    Label17 = label(QStringLiteral("Ymax ="), 408, 531);
    ComboBox4 = combo(451, 528, 54, 21);
    Label18 = label(QStringLiteral("Ymin  ="), 408, 561);
    ComboBox5 = combo(451, 555, 54, 21);
    Edit10 = edit(QString(), 528, 527, 57, 21);
    Label19 = label(QStringLiteral("Mhz"), 591, 529);
    Edit11 = edit(QString(), 528, 555, 57, 21);
    Label20 = label(QStringLiteral("dB"), 591, 558);
    Label13 = label(QStringLiteral("Speed of Galaxy's arm ="), 404, 589);
    Edit12 = edit(QString(), 528, 586, 57, 21);
    Label21 = label(QStringLiteral("Km/sec"), 591, 589);
    Label2 = label(QStringLiteral("Filter cutoff"), 655, 535);
    ComboBox3 = combo(717, 530, 57, 21);
    Label1 = label(QStringLiteral("Filter taps"), 663, 561);
    ComboBox2 = combo(717, 557, 57, 21);
    Label9 = label(QStringLiteral("FFT Lenght"), 657, 588);
    ComboBox1 = combo(717, 584, 57, 21);
    Label7 = label(QStringLiteral("Bin width"), 788, 536);
    Edit4 = edit(QString(), 837, 531, 56, 21);
    Label3 = label(QStringLiteral("Hz"), 899, 535);
    Label6 = label(QStringLiteral("Bin #"), 806, 561);
    Edit3 = edit(QString(), 837, 558, 56, 21);
    Label4 = label(QStringLiteral("Peak at"), 795, 587);
    Edit1 = edit(QString(), 837, 585, 56, 21);
    Label5 = label(QStringLiteral("Mhz"), 899, 588);
    // Bin width, peak bin and peak frequency are outputs that applyControls writes after every
    // operation.
    for (platform::TEdit* e : {Edit4, Edit3, Edit1}) e->setReadOnly(true);
    // Small padding and a 14 px drop-down let the entries fit in lists only 54 to 57 px wide.
    for (platform::TComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        c->setStyleSheet(QStringLiteral("QComboBox { padding-left: 2px; padding-right: 0px; }"
                                        "QComboBox::drop-down { width: 14px; }"));

    Label10 = label(QStringLiteral("H-line reference at"), 250, 634, 138, 15);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Default reference frequency and frame count. Button9Click and Button10Click pass these texts
    // to the explorer as strings.
    Edit15 = edit(QStringLiteral("1418"), 392, 631, 53, 21);
    Label11 = label(QStringLiteral("MHz"), 450, 634);
    Edit16 = edit(QStringLiteral("98"), 479, 631, 53, 21);
    Label12 = label(QStringLiteral("frames"), 537, 634);
}

void TForm14::connectHandlers() {
    using platform::onClick;
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button8, [this] { Button8Click(); });
    onClick(Button9, [this] { Button9Click(); });
    onClick(Button10, [this] { Button10Click(); });
    onClick(Button15, [this] { Button15Click(); });
    onClick(Button12, [this] { Button12Click(); });
    onClick(Button13, [this] { Button13Click(); });
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox2->OnChange = [this] { ComboBox2Change(); };
    ComboBox3->OnChange = [this] { ComboBox3Change(); };
    ComboBox4->OnChange = [this] { ComboBox4Change(); };
    ComboBox5->OnChange = [this] { ComboBox5Change(); };
    RChart1->OnMouseMoveInChart = [this](bool, double x, double y) { RChart1MouseMoveInChart(x, y); };
}

// The state's enabled and visible states and read-outs into the widgets.
void TForm14::applyControls() {
    const station::BandExplorerControls& c = Explorer->Controls;
    // START and the FFT length, taps and cutoff lists follow one flag, so those three settings can
    // be changed exactly when START can be pressed.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, ComboBox1, ComboBox2, ComboBox3})
        w->setEnabled(c.StartEnabled);
    Button6->setEnabled(c.RealTimeEnabled);
    Button4->setEnabled(c.PeakHoldEnabled);
    Button7->setEnabled(c.FoldingEnabled);
    Button8->setEnabled(c.ResetEnabled);
    Button9->setEnabled(c.HLineEnabled);
    Button10->setEnabled(c.HLineResetEnabled);
    Button15->setEnabled(c.LinearizationEnabled);
    // The linearization button's caption comes from the explorer state each time, so the same
    // button reads as switching on or off.
    Button15->setText(QString::fromLatin1(station::linearizationCaptionText(c.Linearization)));
    QFont f = Button15->font();
    // Italic and underline go on and off together, following one flag.
    f.setItalic(c.LinearizationItalic);
    f.setUnderline(c.LinearizationItalic);
    Button15->setFont(f);
    Edit13->setVisible(c.ReferencingOverlayVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit7, Edit8, Edit9}) w->setVisible(c.ShiftOverlaysVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{Label13, Edit12, Label21}) w->setVisible(c.SpeedReadoutVisible);
    ComboBox1->setItemIndex(c.FftLengthIndex);
    ComboBox2->setItemIndex(c.FilterTapsIndex);
    ComboBox3->setItemIndex(c.FilterCutoffIndex);
    ComboBox4->setItemIndex(c.YMaxIndex);
    ComboBox5->setItemIndex(c.YMinIndex);
    Edit4->setText(qs(c.BinWidthText));
    Edit3->setText(qs(c.PeakBinText));
    Edit1->setText(qs(c.PeakFrequencyText));
}

void TForm14::Button1Click() {
    // The chart shows empty once, then waits with painting held back for the
    // frames, each of which paints it once.
    RChart1->setSuppressPaint(false);
    RChart1->setAutoRedraw(true);
    RChart1->ClearGraf();
    RChart1->ShowGraf();
    RChart1->setSuppressPaint(true);
    RChart1->setAutoRedraw(false);
    // The explorer starts only after the chart is cleared and held back, so the first frame of the
    // run paints onto an empty chart.
    Explorer->Start();
    applyControls();
}

void TForm14::Button2Click() {
    Explorer->Stop();
    applyControls();
}

void TForm14::Button3Click() {
    Explorer->Closed();
    afterClose();
    Close();
}

bool TForm14::FormCloseQuery() {
    // The close is never refused: the explorer is told of the request, the controls are refreshed,
    // and true is returned.
    Explorer->CloseRequest();
    applyControls();
    return true;
}

void TForm14::FormClose() {
    Explorer->Closed();
    afterClose();
}

void TForm14::afterClose() {
    // Puts the window back at the position stored in Form1, so the next show opens there.
    setTop(Form1->Form14Top);
    setLeft(Form1->Form14Left);
    applyControls();
}

void TForm14::Button6Click() {
    Explorer->ShowRealTime();
    applyControls();
}

void TForm14::Button4Click() {
    Explorer->ShowPeakHold();
    applyControls();
}

void TForm14::Button7Click() {
    Explorer->ShowFolding();
    applyControls();
}

void TForm14::Button8Click() {
    Explorer->Reset();
    applyControls();
}

void TForm14::Button9Click() {
    Explorer->StartHLine(Edit15->text().toStdString(), Edit16->text().toStdString());
    applyControls();
}

void TForm14::Button10Click() {
    Explorer->ResetHLine(Edit15->text().toStdString(), Edit16->text().toStdString());
    applyControls();
}

void TForm14::Button15Click() {
    Explorer->ToggleLinearization();
    applyControls();
}

void TForm14::ComboBox1Change() {
    Explorer->ChooseFftLength(ComboBox1->ItemIndex());
    applyControls();
}

void TForm14::ComboBox2Change() {
    Explorer->ChooseFilterTaps(ComboBox2->ItemIndex());
    applyControls();
}

void TForm14::ComboBox3Change() {
    Explorer->ChooseFilterCutoff(ComboBox3->ItemIndex());
    applyControls();
}

void TForm14::ComboBox4Change() {
    Explorer->ChooseYMax(ComboBox4->ItemIndex());
    applyControls();
}

void TForm14::ComboBox5Change() {
    Explorer->ChooseYMin(ComboBox5->ItemIndex());
    applyControls();
}

// Between full size and one step smaller; a larger stored level is undone
// one step per press.
void TForm14::Button12Click() {
    if (Form1->Form14SizeSteps == 0) return;
    Form1->Form14SizeSteps -= 1;
    // With 6 stored, presses give 5 and 4, both shown as level 4, then 3; at 0 a press does
    // nothing.
    shownSteps_ = std::clamp(Form1->Form14SizeSteps, 0, MostShownSteps);
    applySizeLevel(shownSteps_);
}

void TForm14::Button13Click() {
    // "-" only goes from level 0 to 1; at any stored level of 1 or more it does nothing.
    if (Form1->Form14SizeSteps >= 1) return;
    Form1->Form14SizeSteps += 1;
    shownSteps_ = std::clamp(Form1->Form14SizeSteps, 0, MostShownSteps);
    applySizeLevel(shownSteps_);
}

void TForm14::RChart1MouseMoveInChart(double x, double y) {
    // One reading from the explorer gives all three read-outs, so the frequency, speed and level
    // always belong to the same mouse position.
    const station::MouseReadout r = Explorer->ReadMouse(x, y);
    Edit10->setText(qs(r.Frequency));
    Edit12->setText(qs(r.Speed));
    Edit11->setText(qs(r.Level));
}

void TForm14::ProcessSpectrumFrame(const station::SpectrumFrame& frame) {
    const station::BandExplorerView view = Explorer->ProcessFrame(frame);
    // Runs for every frame, even one that draws nothing, because the frame step can change enabled
    // states and the peak read-outs.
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
    chart.Scale1X().setVisible(false); // Label8 gives the frequencies
    chart.Scale1Y().setCaption(QStringLiteral("dB"));
    chart.Scale1Y().setDecPlaces(0);
}

void drawBandView(platform::TRChart& chart, const station::BandExplorerView& view) {
    chart.ClearGraf();
    chart.setDataColor(platform::clBlack);
    // The bins drawn, edge to edge, also when only the marker is.
    const int span = std::max(1, view.BinCount - 1);
    // With 1024 bins the x scale runs from 0 to 1023; with 0 or 1 bin it runs from 0 to 1, so the
    // range is never empty.
    chart.Scale1X().setRange(0, span);
    chart.Scale1Y().setRange(view.YMin, view.YMax);
    std::vector<station::TracePoint> points;
    for (const std::vector<float>& trace : view.Traces) {
        // points is reused from trace to trace; each trace becomes at most a few points per pixel
        // column of the chart area, whatever the FFT length.
        station::envelopeTrace(trace.data(), static_cast<int>(trace.size()), chart.ChartArea().width(), points);
        // A trace that gives no points is skipped, with no MoveTo left dangling.
        if (points.empty()) continue;
        chart.MoveTo(points[0].Bin, points[0].Level);
        for (size_t k = 1; k < points.size(); ++k) chart.DrawTo(points[k].Bin, points[k].Level);
    }
    if (view.ShowMarker) {
        chart.setDataColor(platform::clRed);
        // The marker is a red vertical line across the full Y range; the colour goes back to black
        // afterwards for any later drawing.
        chart.Line(view.MarkerBin, view.YMin, view.MarkerBin, view.YMax);
        chart.setDataColor(platform::clBlack);
    }
    chart.setCaption(qs(view.Caption));
}

void TForm14::drawView(const station::BandExplorerView& view) {
    // Painting stays held back while the chart and the frequency marks change, is lifted for a
    // single ShowGrafNewOnly, and is held back again, so each frame paints the chart once.
    RChart1->setSuppressPaint(true);
    RChart1->setAutoRedraw(false);
    drawBandView(*RChart1, view);
    Label8->setText(qs(view.Labels.Row));
    RChart1->setSuppressPaint(false);
    RChart1->setAutoRedraw(true);
    RChart1->ShowGrafNewOnly();
    RChart1->setSuppressPaint(true);
    RChart1->setAutoRedraw(false);
}

void TForm14::StartThreads(const station::SpectrumSettings& settings) {
    // The number of this run is captured by both workers' callbacks; anything they queue after a
    // newer run has started is dropped.
    const int run = ++run_;
    const platform::UiCaller failures(platform::guardedPost(mailbox_));
    capture_ = std::make_unique<station::MyCaptureThread>(
        *Form1, platform::receiverDriver(), [this, run, failures](const station::CaptureFailure& failure) {
            const QString text = qs(station::captureFailureMessage(failure));
            // The message text is built on the capture thread and only the queued call touches the
            // window; captureFailed checks the run number.
            failures.Queue([this, run, text] { captureFailed(run, text); });
        });
    // The capture thread starts before the FFT worker that is fed by it.
    capture_->Start();
    // The predicate reads StopFft, which is what lets an FFT worker waiting for its frame to be
    // drawn give up once a stop is under way.
    const platform::UiCaller frames(platform::guardedPost(mailbox_),
                                    [&stop = Form1->StopFft] { return stop.load() == 1; });
    auto draw = [this, run](station::SpectrumFrame& frame) {
        // A frame of an earlier run, handed on as that run was stopped.
        if (run != run_) return;
        ProcessSpectrumFrame(frame);
    };
    fft_ = std::make_unique<station::Thread_FFT>(*Form1, settings, station::SynchronousFrameSink(frames, draw));
    fft_->Start();
}

// A receiver that fails ends the run as Stop does, and the user is told.
void TForm14::captureFailed(int run, const QString& message) {
    // Stop is pressed for the user only for the current run and only while a run is active (START
    // disabled); the message is shown in every case.
    if (run == run_ && !Explorer->Controls.StartEnabled) Button2Click();
    platform::dialogs().message(message);
}

void TForm14::ShowEmpty() {
    // The referencing overlay is hidden and repainted before the window appears, so it is not
    // shown over the empty chart.
    Edit13->hide();
    Edit13->repaint();
    show();
    // The same empty paint as Button1Click: drawn once, then held back until a frame arrives.
    RChart1->setSuppressPaint(false);
    RChart1->setAutoRedraw(true);
    RChart1->ClearGraf();
    RChart1->ShowGraf();
    RChart1->setSuppressPaint(true);
    RChart1->setAutoRedraw(false);
}

void TForm14::StartInRealTimeMode(bool hydrogenLineOffered) {
    // The mode fields and the Real time button's state are set before Button1Click, whose
    // applyControls copies them into the widgets.
    Explorer->RealTimeMode = 1;
    Explorer->Controls.RealTimeEnabled = false;
    Button6->setEnabled(false);
    Explorer->HLineMode = 0;
    Button1Click();
    // Disabled after Button1Click, because the applyControls inside it sets H-Line from the
    // explorer's flag and would enable it again.
    if (!hydrogenLineOffered) Button9->setEnabled(false);
}

void TForm14::WaitForThreads() {
    // A worker waiting for its frame to be drawn gives up once StopFft is up.
    if (fft_) {
        fft_->Wait();
        fft_.reset();
    }
    // A capture thread that has not ended within CaptureEndMs is moved into the park and left to
    // finish by itself, so a new run is not held up.
    if (capture_ && !capture_->WaitFor(CaptureEndMs)) lingering_.Keep(std::move(capture_));
    capture_.reset();
    lingering_.Running();
}

bool TForm14::ThreadsRunning() {
    // Capture threads parked from earlier runs count as running, so this stays true until each of
    // them has ended.
    return (fft_ && !fft_->Finished()) || (capture_ && !capture_->Finished()) || lingering_.Running() > 0;
}
