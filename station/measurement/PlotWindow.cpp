/*
 * Shows the live noise plot and its controls: a form with labels, read-only readouts, buttons,
 * Y-limit combos and a speed slider, placed around a chart with two visible scale pairs and three
 * drawing layers (1 real-time in black, 2 smoothed in red, 3 time markers). Most state lives on
 * the shared mainWindow: plot ranges, hold flags, size steps and run flags are written here, and
 * the Show*, Draw* and Set* methods are how a run feeds readouts, times and trace segments into
 * the window. Chart painting is normally held, with paint suppressed and auto-redraw off.
 * requestRedraw lifts that hold briefly only when no run is active; during a run,
 * DrawPlotTimeMarker does the throttled repaint. The global plotWindow points at the live instance
 * between construction and destruction.
 */
#include "PlotWindow.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/UdpLink.h"
#include "platform/gui/Chart.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "station/core/MainWindow.h"
#include "station/mapping/ScanWindow.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/MeterWindow.h"
#include "station/measurement/NoiseMeter.h"
#include "station/measurement/SaveSamplesWindow.h"
#include "station/measurement/ToneWindow.h"
#include "station/sky/SkyExplorerWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance, so other code can test it for a live plot window.
PlotWindow* plotWindow = nullptr;

namespace {

// Converts a float reading through station::MeterReadout into the QString the readout edits show.
QString readout(float value) { return QString::fromStdString(station::MeterReadout(value)); }

using platform::setTextIfChanged;

// Italic and underline switch together; setHoldMode uses the pair to mark which of the two hold
// buttons is active, and clears it on the other.
void setFontStyle(QWidget* w, bool italicUnderlined) {
    QFont f = w->font();
    f.setItalic(italicUnderlined);
    f.setUnderline(italicUnderlined);
    w->setFont(f);
}

// Section-heading style shared by the titles and by the Ymax, Ymin and Plot speed labels: bold and
// blue.
void heading(platform::TLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: blue;"));
}

} // namespace

// Order matters: the controls must exist before setupChart touches noiseChart and before
// connectHandlers wires lambdas to them, and the combos are filled only after that.
PlotWindow::PlotWindow(QWidget* owner) : platform::TForm(QStringLiteral("PlotWindow"), owner) {
    plotWindow = this;
    setCaption(QStringLiteral("Sarven Holt plot"));
    setDesignClientSize(1047, 841);
    buildControls();
    setupChart();
    connectHandlers();
    ZoomStep = 0;
    platform::fillCombo(yMaxCombo, station::YMaxChoices());
    platform::fillCombo(yMinCombo, station::YMinChoices());
    // Index -1 leaves both combos with nothing selected until ShowYChoices or a Y reset picks a
    // choice.
    yMaxCombo->setItemIndex(-1);
    yMinCombo->setItemIndex(-1);
    setTop(mainWindow->PlotWindowTopPx);
    setLeft(mainWindow->PlotWindowLeftPx);
    // A time-stamp choice brought back from the settings file gives the speed
    // slider the range and position that choosing it by hand gives.
    SetPlotSpeedRange(mainWindow->PlotSpeedMax, mainWindow->TimeStampMinutes != 0);
}

PlotWindow::~PlotWindow() {
    // The measurement thread draws into this window: it ends first.
    if (mainWindow) mainWindow->EndMeasurementThreads(5000);
    if (plotWindow == this) plotWindow = nullptr;
}

// Lays out every control at fixed coordinates (x, y, width, height); the 472-pixel chart width
// here is the width SetDefaultPlotSize restores.
void PlotWindow::buildControls() {
    statusLabel = label(QStringLiteral("Loading"), 17, 8, 211, 19);
    {
        QFont f = statusLabel->font();
        f.setPixelSize(16);
        f.setBold(true);
        f.setItalic(true);
        statusLabel->setFont(f);
        statusLabel->setStyleSheet(QStringLiteral("color: red;"));
    }
    localTimeLabel = label(QStringLiteral("Local time"), 30, 40);
    localTimeEdit = edit(QString(), 94, 36, 134, 21);
    startTimeLabel = label(QStringLiteral("Start time"), 30, 63);
    startTimeEdit = edit(QString(), 94, 59, 134, 21);
    elapsedTimeLabel = label(QStringLiteral("Elapsed time"), 16, 85);
    elapsedTimeEdit = edit(QString(), 94, 81, 134, 21);
    // The three time edits are display-only, right-aligned and bold; ShowTimes fills them.
    for (platform::TEdit* e : {localTimeEdit, startTimeEdit, elapsedTimeEdit}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }

    readoutPanel = bevel(8, 108, 233, 487);
    readoutTitleLabel = label(QStringLiteral("Measure sarven holt ( noise )"), 17, 110);
    heading(readoutTitleLabel);
    noiseUpButton = button(QStringLiteral("Show noise \"up\""), 14, 126, 104, 25);
    noiseUpButton->setToolTip(QStringLiteral("Show noise readings using MAX HOLD algorithm"));
    noiseDownButton = button(QStringLiteral("Show noise \"down\""), 123, 126, 104, 25);
    noiseDownButton->setToolTip(QStringLiteral("Show noise readings using MIN HOLD algorithm"));
    realTimeReadoutLabel = label(QStringLiteral("Real time / hold (dB)"), 17, 160);
    realTimeDeviationEdit = edit(QString(), 123, 157, 52, 21);
    realTimeHoldEdit = edit(QString(), 174, 157, 52, 21);
    smoothedReadoutLabel = label(QStringLiteral("Smooth. / hold (dB)"), 17, 183);
    smoothedDeviationEdit = edit(QString(), 123, 178, 52, 21);
    smoothedHoldEdit = edit(QString(), 174, 178, 52, 21);
    // In each row the left edit holds the deviation and the right edit the hold, which is how
    // ShowHolds fills them.
    for (platform::TEdit* e : {realTimeDeviationEdit, realTimeHoldEdit, smoothedDeviationEdit, smoothedHoldEdit}) {
        e->setReadOnly(true);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    analogMeterButton = button(QStringLiteral("Analog meter"), 16, 206, 71, 25);
    analogMeterButton->setToolTip(QStringLiteral("Enable analog display of noise measures "));
    viewerButton = button(QStringLiteral("3D Plot"), 88, 206, 78, 25);
    soundButton = button(QStringLiteral("Sound"), 166, 206, 62, 25);

    modifyViewLabel = label(QStringLiteral("Modify view"), 17, 237);
    heading(modifyViewLabel);
    allTracesButton = button(QStringLiteral("All traces"), 16, 253, 101, 59);
    realTimeTraceButton = button(QStringLiteral("Real time trace"), 123, 253, 106, 28);
    smoothedTraceButton = button(QStringLiteral("Smoothed  trace "), 123, 284, 106, 28);
    defaultSizeButton = button(QStringLiteral("Default"), 16, 315, 101, 28);
    mediumSizeButton = button(QStringLiteral("Medium"), 123, 315, 50, 28);
    bigSizeButton = button(QStringLiteral("Big"), 179, 315, 50, 28);

    modifyScalesLabel = label(QStringLiteral("Modify scales"), 17, 345);
    heading(modifyScalesLabel);
    resetXScaleButton = button(QStringLiteral("Reset"), 16, 360, 101, 28);
    expandXScaleButton = button(QStringLiteral(" Expand  X scale"), 123, 360, 106, 28);
    resetYScaleButton = button(QStringLiteral("Reset"), 16, 390, 80, 73);
    zoomButton = button(QStringLiteral("Zoom"), 123, 390, 106, 28);
    yMaxLabel = label(QStringLiteral("Ymax ="), 102, 425);
    heading(yMaxLabel);
    yMaxCombo = combo(150, 420, 79, 21);
    yMinLabel = label(QStringLiteral("Ymin  ="), 102, 447);
    heading(yMinLabel);
    yMinCombo = combo(150, 444, 79, 21);
    plotSpeedLabel = label(QStringLiteral("Plot speed"), 17, 464);
    heading(plotSpeedLabel);
    // The slider starts at its maximum position; the constructor may then change its range through
    // SetPlotSpeedRange.
    plotSpeedSlider = scrollBar(16, 482, 211, 20, station::PlotSpeedMinPosition, station::PlotSpeedMaxPosition,
                           station::PlotSpeedMaxPosition);

    stopButton = button(QStringLiteral("Stop "), 17, 508, 80, 25);
    suspendButton = button(QStringLiteral("Suspend"), 98, 508, 63, 25);
    restartButton = button(QStringLiteral("Restart"), 162, 508, 65, 25);
    enlargeButton = button(QStringLiteral("+"), 17, 535, 24, 25);
    closeButton = button(QStringLiteral("Close"), 41, 535, 56, 24);
    printButton = button(QStringLiteral("Print "), 98, 535, 55, 24);
    saveSamplesButton = button(QStringLiteral("Save samples"), 154, 535, 75, 24);
    shrinkButton = button(QStringLiteral("-"), 17, 560, 24, 23);
    saveNameEdit = edit(QStringLiteral("Plot"), 41, 561, 120, 21);
    saveDataButton = button(QStringLiteral("Save data"), 162, 560, 65, 23);
    saveDataButton->setToolTip(QStringLiteral("Data will be saved in the folder selected in first screen"));

    noiseChart = new platform::TRChart(this);
    noiseChart->setGeometry(266, 20, 472, 583);
}

// At start only scale pair 1 is shown (X at the bottom, Y on the left in dB); pairs 2 to 4 stay
// hidden until a Y action or PrepareMeasurementChart shows Y2.
void PlotWindow::setupChart() {
    platform::TRChart& c = *noiseChart;
    c.setRimLeft(30);
    c.setRimRight(20);
    c.setRimTop(20);
    c.setRimBottom(25);
    c.setFontSize(11);
    c.setTextAlignment(platform::TTextAlign::taCenter);
    c.setTextBkStyle(platform::TTextBkStyle::tbClear);
    c.ScaleX(1).setVisible(true);
    c.ScaleX(1).setLocation(platform::TScaleLocation::slBottom);
    c.ScaleY(1).setVisible(true);
    c.ScaleY(1).setLocation(platform::TScaleLocation::slLeft);
    c.ScaleY(1).setCaption(QStringLiteral("dB"));
    for (int n = 2; n <= 4; ++n) {
        c.ScaleX(n).setVisible(false);
        c.ScaleY(n).setVisible(false);
    }
    // Joins layer 3 (time markers) to layer 1, the same link DrawPlotTimeMarker sets again before
    // it draws.
    c.setJointLayer(3, 1);
    // Leaves the chart in the held state that the rest of the class expects.
    HoldChartPainting();
}

void PlotWindow::connectHandlers() {
    using platform::onClick;
    onClick(zoomButton, [this] { onZoomClicked(); });
    onClick(resetYScaleButton, [this] { onResetYScaleClicked(); });
    onClick(noiseUpButton, [this] { onNoiseUpClicked(); });
    onClick(expandXScaleButton, [this] { onExpandXScaleClicked(); });
    onClick(resetXScaleButton, [this] { onResetXScaleClicked(); });
    onClick(bigSizeButton, [this] { onBigSizeClicked(); });
    onClick(defaultSizeButton, [this] { onDefaultSizeClicked(); });
    onClick(allTracesButton, [this] { onAllTracesClicked(); });
    onClick(realTimeTraceButton, [this] { onRealTimeTraceClicked(); });
    onClick(smoothedTraceButton, [this] { onSmoothedTraceClicked(); });
    onClick(mediumSizeButton, [this] { onMediumSizeClicked(); });
    onClick(printButton, [this] { onPrintClicked(); });
    onClick(noiseDownButton, [this] { onNoiseDownClicked(); });
    onClick(analogMeterButton, [this] { onAnalogMeterClicked(); });
    onClick(viewerButton, [this] { onViewerClicked(); });
    onClick(saveDataButton, [this] { onSaveDataClicked(); });
    onClick(stopButton, [this] { onStopClicked(); });
    onClick(closeButton, [this] { onCloseClicked(); });
    onClick(enlargeButton, [this] { onEnlargeClicked(); });
    onClick(shrinkButton, [this] { onShrinkClicked(); });
    onClick(saveSamplesButton, [this] { onSaveSamplesClicked(); });
    onClick(suspendButton, [this] { onSuspendClicked(); });
    onClick(restartButton, [this] { onRestartClicked(); });
    onClick(soundButton, [this] { onSoundClicked(); });
    yMaxCombo->OnChange = [this] { onYMaxChanged(); };
    yMinCombo->OnChange = [this] { onYMinChanged(); };
    plotSpeedSlider->OnChange = [this] { onPlotSpeedChanged(); };
}

// ------------------------------------------------------------ chart painting

void PlotWindow::HoldChartPainting() {
    // In the held state the chart neither paints nor redraws on its own. Nearly every method
    // returns to this state after touching the chart, so a drawing call does not leave painting
    // switched on.
    noiseChart->setSuppressPaint(true);
    noiseChart->setAutoRedraw(false);
}

void PlotWindow::requestRedraw() {
    // During a live run (NoisePlotRunning == 1) nothing happens here, and the change shows at the
    // next throttled repaint in DrawPlotTimeMarker. Otherwise suppression is lifted and at once
    // restored, which gives the chart its one chance to show the change.
    if (mainWindow->NoisePlotRunning == 1) return;
    noiseChart->setSuppressPaint(false);
    HoldChartPainting();
}

// ------------------------------------------------------------------ Y scales

void PlotWindow::showSecondYScale() {
    // Places scale Y2 on the right in black with whole-number labels; zoom and reset both show it,
    // so the two sides read the same range.
    platform::TRChartScale& y2 = noiseChart->ScaleY(2);
    y2.setVisible(true);
    y2.setLocation(platform::TScaleLocation::slRight);
    y2.setDecPlaces(0);
    y2.setColorScale(platform::clBlack);
    y2.setColorLabels(platform::clBlack);
}

// Each click asks ZoomRange for a range around mainWindow->ZoomCentre at the current ZoomStep. It
// puts both Y scales and their mainWindow copies on that range, and advances ZoomStep so the next
// click goes one step further. Layer 3 stays hidden while zoomed.
void PlotWindow::onZoomClicked() {
    HoldChartPainting();
    noiseChart->setLayerVisible(3, false);
    showSecondYScale();
    const station::YRange r = station::ZoomRange(mainWindow->ZoomCentre, ZoomStep);
    mainWindow->PlotY2Min = r.min;
    mainWindow->PlotY1Min = r.min;
    mainWindow->PlotY2Max = r.max;
    mainWindow->PlotY1Max = r.max;
    noiseChart->ScaleY(2).setRange(r.min, r.max);
    noiseChart->ScaleY(1).setRange(r.min, r.max);
    requestRedraw();
    HoldChartPainting();
    ++ZoomStep;
    // When the range has collapsed to one value, for example ZoomRange returning min 40 and max
    // 40, the view falls back to a full reset, which also sets ZoomStep back to 0.
    if (mainWindow->PlotY1Min == mainWindow->PlotY1Max) onResetYScaleClicked();
}

// Shows layer 3 again, puts both Y scales back to PlotYMinDb..PlotYMaxDb and selects the first
// choice in each combo; applying those choices may narrow the range again before the redraw.
void PlotWindow::onResetYScaleClicked() {
    HoldChartPainting();
    noiseChart->setLayerVisible(3, true);
    showSecondYScale();
    mainWindow->PlotY2Min = station::PlotYMinDb;
    mainWindow->PlotY2Max = station::PlotYMaxDb;
    noiseChart->ScaleY(2).setRange(station::PlotYMinDb, station::PlotYMaxDb);
    mainWindow->PlotY1Min = station::PlotYMinDb;
    mainWindow->PlotY1Max = station::PlotYMaxDb;
    noiseChart->ScaleY(1).setRange(station::PlotYMinDb, station::PlotYMaxDb);
    yMaxCombo->setItemIndex(0);
    yMinCombo->setItemIndex(0);
    ApplyYMaxChoice();
    ApplyYMinChoice();
    requestRedraw();
    HoldChartPainting();
    // The next zoom starts again from its first step.
    ZoomStep = 0;
}

// Y1, Y2 and their copies on mainWindow are set together, so the two scales and the stored ranges
// stay equal; setYMin works the same way for the low end.
void PlotWindow::setYMax(int32_t db) {
    mainWindow->PlotY2Max = db;
    mainWindow->PlotY1Max = db;
    noiseChart->ScaleY(1).setRangeHigh(db);
    noiseChart->ScaleY(2).setRangeHigh(db);
}

void PlotWindow::setYMin(int32_t db) {
    mainWindow->PlotY2Min = db;
    mainWindow->PlotY1Min = db;
    noiseChart->ScaleY(1).setRangeLow(db);
    noiseChart->ScaleY(2).setRangeLow(db);
}

// An unchecked choice is applied as it stands. A checked choice is applied only while the current
// range is non-empty, and the second test reads PlotY1Max after setYMax has changed it. For
// example, with Y1 at -20..0 and a checked choice of -30, the max becomes -30, then -20 >= -30
// triggers a full Y reset. In every case the combo index is stored on mainWindow.
void PlotWindow::ApplyYMaxChoice() {
    if (const auto choice = station::YMaxChoiceAt(yMaxCombo->ItemIndex())) {
        if (!choice->checked) {
            setYMax(choice->db);
        } else {
            if (mainWindow->PlotY1Min < mainWindow->PlotY1Max) setYMax(choice->db);
            if (mainWindow->PlotY1Min >= mainWindow->PlotY1Max) onResetYScaleClicked();
        }
    }
    mainWindow->YMaxIndex = yMaxCombo->ItemIndex();
}

// Mirror of ApplyYMaxChoice for the low end: with Y1 at -20..0 and a checked choice of 10, the min
// becomes 10, then 0 <= 10 sends the view to a full Y reset.
void PlotWindow::ApplyYMinChoice() {
    if (const auto choice = station::YMinChoiceAt(yMinCombo->ItemIndex())) {
        if (!choice->checked) {
            setYMin(choice->db);
        } else {
            if (mainWindow->PlotY1Max > mainWindow->PlotY1Min) setYMin(choice->db);
            if (mainWindow->PlotY1Max <= mainWindow->PlotY1Min) onResetYScaleClicked();
        }
    }
    mainWindow->YMinIndex = yMinCombo->ItemIndex();
}

void PlotWindow::onYMaxChanged() { ApplyYMaxChoice(); }
void PlotWindow::onYMinChanged() { ApplyYMinChoice(); }

// ------------------------------------------------------------------ X scale

void PlotWindow::onExpandXScaleClicked() {
    mainWindow->PlotXMin = 0;
    const int32_t xMax = mainWindow->PlotXMax += station::PlotXSpan;
    for (int n : {1, 2}) noiseChart->ScaleX(n).setRange(0, xMax);
    requestRedraw();
    HoldChartPainting();
}

void PlotWindow::onResetXScaleClicked() {
    // XResetRange takes the starting X max and the number of points drawn so far; its range is
    // written to both X scales and to mainWindow.
    const station::XRange r = station::XResetRange(mainWindow->PlotXMaxStart, mainWindow->ChartPointCount);
    mainWindow->PlotXMax = r.max;
    for (int n : {1, 2}) noiseChart->ScaleX(n).setRange(r.min, r.max);
    mainWindow->PlotXMin = r.min;
    requestRedraw();
    HoldChartPainting();
}

// --------------------------------------------------------------- hold modes

void PlotWindow::setHoldMode(bool maxHold) {
    // MaxHold and MinHold are set as opposites, with HoldReset and HoldOn raised, before the 2000
    // BusyDelay. Only after the delay is the analog meter button enabled, the active hold button
    // marked and an open meter window told the mode.
    mainWindow->MinHold = maxHold ? 0 : 1;
    mainWindow->HoldReset = 1;
    mainWindow->MaxHold = maxHold ? 1 : 0;
    mainWindow->HoldOn = 1;
    platform::BusyDelay(2000);
    analogMeterButton->setEnabled(true);
    setFontStyle(maxHold ? noiseUpButton : noiseDownButton, true);
    setFontStyle(maxHold ? noiseDownButton : noiseUpButton, false);
    if (meterWindow) meterWindow->ShowHoldMode(maxHold);
}

void PlotWindow::onNoiseUpClicked() { setHoldMode(true); }
void PlotWindow::onNoiseDownClicked() { setHoldMode(false); }

// ------------------------------------------------------------------- traces

void PlotWindow::onAllTracesClicked() {
    // Layer 1 carries the real-time trace and layer 2 the smoothed one, as chosen in
    // DrawRealTimeSegment and DrawSmoothedSegment; these three handlers only change which layers
    // show.
    HoldChartPainting();
    noiseChart->setLayerVisible(1, true);
    noiseChart->setLayerVisible(2, true);
    requestRedraw();
    HoldChartPainting();
}

void PlotWindow::onRealTimeTraceClicked() {
    HoldChartPainting();
    noiseChart->setLayerVisible(2, false);
    noiseChart->setLayerVisible(1, true);
    requestRedraw();
    HoldChartPainting();
}

void PlotWindow::onSmoothedTraceClicked() {
    HoldChartPainting();
    noiseChart->setLayerVisible(1, false);
    noiseChart->setLayerVisible(2, true);
    requestRedraw();
    HoldChartPainting();
}

// -------------------------------------------------------------------- sizes

void PlotWindow::applyPreset(station::PlotPreset preset) {
    // The level comes from mainWindow->PlotWindowSizeSteps; when the preset has no size for that
    // level, nothing changes. The chart keeps its height, and only its width follows the preset.
    const int level = mainWindow->PlotWindowSizeSteps;
    const auto size = station::PlotPresetSizeAt(preset, level);
    if (!size) return;
    const auto design = *station::PlotPresetSizeAt(preset, 0);
    // The preset at level 0 becomes the design that "+" and "-" scale from;
    // the window itself takes the preset's own figures for its level.
    const QRect chart = designGeometry(noiseChart);
    setDesignClientSize(design.width, design.height);
    setDesignGeometry(noiseChart, QRect(chart.x(), chart.y(), design.chartWidth, chart.height()));
    // applySizeLevel runs only when the form is not already at that level, and before
    // setClientSize, so the preset's explicit size is applied last.
    if (sizeLevel() != level) applySizeLevel(level);
    setClientSize(size->width, size->height);
    noiseChart->resize(size->chartWidth, noiseChart->height());
    requestRedraw();
    HoldChartPainting();
}

void PlotWindow::onBigSizeClicked() { applyPreset(station::PlotPreset::Big); }
void PlotWindow::onDefaultSizeClicked() { applyPreset(station::PlotPreset::Default); }
void PlotWindow::onMediumSizeClicked() { applyPreset(station::PlotPreset::Medium); }

// Resets the design to 744 × 600 with a 472-wide chart, matching the width buildControls gives;
// ShowLoadedMeasurement uses this.
void PlotWindow::SetDefaultPlotSize() {
    const QRect chart = designGeometry(noiseChart);
    setDesignClientSize(744, 600);
    setDesignGeometry(noiseChart, QRect(chart.x(), chart.y(), 472, chart.height()));
}

// Level 0 is the largest size and level 2 the smallest. "+" steps down toward 0 and "-" steps up
// toward 2, each moving the form's size level and PlotWindowSizeSteps together. From level 1, "+"
// goes to 0, and a second "+" does nothing.
void PlotWindow::onEnlargeClicked() {
    if (mainWindow->PlotWindowSizeSteps == 0) return;
    applySizeLevel(sizeLevel() - 1);
    mainWindow->PlotWindowSizeSteps -= 1;
}

void PlotWindow::onShrinkClicked() {
    if (mainWindow->PlotWindowSizeSteps >= 2) return;
    applySizeLevel(sizeLevel() + 1);
    mainWindow->PlotWindowSizeSteps += 1;
}

void PlotWindow::ApplyBigRule() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Big is offered only when a primary screen exists and is at least BigPresetMinScreenWidth
    // wide; with no screen the button is disabled.
    bigSizeButton->setEnabled(screen && screen->geometry().width() >= station::BigPresetMinScreenWidth);
}

void PlotWindow::Apply3DPlotRule() {
    // The 3D plot button needs the sky explorer not marked open on mainWindow, yet its window
    // present with PstRotatorActive == 1.
    viewerButton->setEnabled(mainWindow->SkyExplorerOpen != 1 && skyExplorerWindow && skyExplorerWindow->PstRotatorActive == 1);
}

// -------------------------------------------------------------------- print

void PlotWindow::onPrintClicked() {
    // choosePrinter and PrintIt are guarded separately and an exception from either gives the same
    // message; a null printer, meaning the dialog returned none, ends silently.
    std::unique_ptr<QPrinter> printer;
    try {
        printer = platform::dialogs().choosePrinter(QStringLiteral("Plot.pdf"));
    } catch (...) {
        platform::dialogs().message(QStringLiteral(" Error in printing"));
        return;
    }
    if (!printer) return;
    try {
        noiseChart->PrintIt(*printer, 1, true);
    } catch (...) {
        platform::dialogs().message(QStringLiteral(" Error in printing"));
    }
}

// ---------------------------------------------------------- other windows

void PlotWindow::onAnalogMeterClicked() {
    // PlotEnabled is set before the meter is prepared with the stored scale index. The meter's
    // reset then runs three times, with 200 delays between, before the window is shown.
    platform::BusyDelay(200);
    mainWindow->PlotEnabled = 1;
    meterWindow->PrepareAnalogMeter(mainWindow->MeterScaleIndex);
    platform::BusyDelay(200);
    meterWindow->onResetClicked();
    meterWindow->onResetClicked();
    platform::BusyDelay(200);
    meterWindow->onResetClicked();
    meterWindow->show();
}

void PlotWindow::onViewerClicked() {
    // When mainWindow refuses because the rotator is held, nothing happens. Otherwise the rotator
    // is switched on, mainWindow is told the scan window opened and the 3D rule is checked again
    // before the scan window opens idle.
    if (mainWindow->RefuseWhileRotatorHeld(*scanWindow->Rotator)) return;
    scanWindow->Rotator->Switch(true);
    mainWindow->ScanWindowOpened();
    Apply3DPlotRule();
    scanWindow->OpenIdle();
    // repaint updates the button at once rather than at the next event pass.
    viewerButton->repaint();
}

void PlotWindow::onSoundClicked() {
    toneWindow->OpenWithoutReadout();
}

void PlotWindow::onSaveSamplesClicked() { saveSamplesWindow->show(); }

void PlotWindow::onSaveDataClicked() {
    // The folder is read before ShowDataFolder runs. Only SaveNameError is caught: it is shown and
    // the file lists are not refreshed, while other exceptions leave this handler.
    const QString folder = QString::fromStdString(mainWindow->DataDir);
    // The data folder becomes current, with the main window's lists on it.
    mainWindow->ShowDataFolder();
    const station::MeasurementSettings settings = mainWindow->measurementSettings();
    try {
        station::saveMeasurement(folder, saveNameEdit->text(), settings, noiseChart->Data());
    } catch (const station::SaveNameError& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
        return;
    }
    mainWindow->RefreshFileLists();
}

// ------------------------------------------------------- stop, close, pause

void PlotWindow::onStopClicked() {
    // After the run stops, closing and saving samples become possible, while suspend and restart
    // are switched off; the tone is stopped too.
    mainWindow->onStopNoisePlotClicked();
    closeButton->setEnabled(true);
    saveSamplesButton->setEnabled(true);
    suspendButton->setEnabled(false);
    restartButton->setEnabled(false);
    toneWindow->BtnStopClick();
}

void PlotWindow::onCloseClicked() {
    // Clears the run flag and all four hold flags on mainWindow, unmarks both hold buttons, closes
    // the meter and empties the hold readouts before the form itself closes.
    mainWindow->EnableLoEntry(true);
    mainWindow->NoisePlotRunning = 0;
    mainWindow->MinHold = 0;
    mainWindow->HoldReset = 0;
    mainWindow->MaxHold = 0;
    mainWindow->HoldOn = 0;
    setFontStyle(noiseUpButton, false);
    setFontStyle(noiseDownButton, false);
    if (meterWindow) meterWindow->Close();
    for (platform::TEdit* e : {realTimeHoldEdit, realTimeDeviationEdit, smoothedHoldEdit, smoothedDeviationEdit}) e->clear();
    toneWindow->BtnStopClick();
    Close();
}

bool PlotWindow::FormCloseQuery() {
    // Stops the noise plot, then always allows the close.
    mainWindow->onStopNoisePlotClicked();
    return true;
}

void PlotWindow::FormClose() {
    mainWindow->PlotWindowClosed();
    if (toneWindow) toneWindow->BtnStopClick();
}

void PlotWindow::onSuspendClicked() {
    // Suspend and restart only set mainWindow->PlotEnabled to 0 or 1; suspend also stops the tone.
    mainWindow->PlotEnabled = 0;
    toneWindow->BtnStopClick();
}

void PlotWindow::onRestartClicked() { mainWindow->PlotEnabled = 1; }

// Only records the slider position on mainWindow.
void PlotWindow::onPlotSpeedChanged() { mainWindow->PlotSpeedPosition = plotSpeedSlider->Position(); }

// --------------------------------------------------- measurement chart set-up

void PlotWindow::SetPlotSpeed(int position) { plotSpeedSlider->setPosition(position); }

void PlotWindow::ShowRotatorPresence(bool present) {
    // With no rotator, the button reads "3DPlot OFF" in italic and is disabled; a later call with
    // present true only re-enables it and leaves that text and font.
    if (!present) {
        viewerButton->setText(QStringLiteral("3DPlot OFF"));
        QFont f = viewerButton->font();
        f.setItalic(true);
        viewerButton->setFont(f);
        viewerButton->setEnabled(false);
    } else {
        viewerButton->setEnabled(true);
    }
}

void PlotWindow::Enable3DPlot(bool on) { viewerButton->setEnabled(on); }

void PlotWindow::EnableAnalogMeter(bool on) { analogMeterButton->setEnabled(on); }

void PlotWindow::ShowParametersChanged() { noiseChart->setCaption(QStringLiteral("Parameters changed")); }

void PlotWindow::OfferSuspendAndRestart() {
    suspendButton->setEnabled(true);
    restartButton->setEnabled(true);
}

void PlotWindow::ShowViewChoices(int speedPosition, int yMaxIndex, int yMinIndex) {
    // Sets the speed first, then the Y choices, which ShowYChoices applies at once.
    plotSpeedSlider->setPosition(speedPosition);
    ShowYChoices(yMaxIndex, yMinIndex);
}

void PlotWindow::ShowYChoices(int yMaxIndex, int yMinIndex) {
    // Selecting the indexes alone does not change the scales; the two Apply calls do that, in
    // max-then-min order.
    yMaxCombo->setItemIndex(yMaxIndex);
    yMinCombo->setItemIndex(yMinIndex);
    ApplyYMaxChoice();
    ApplyYMinChoice();
}

void PlotWindow::EnableYChoices(bool on) {
    yMaxCombo->setEnabled(on);
    yMinCombo->setEnabled(on);
}

void PlotWindow::EnableClose(bool on) { closeButton->setEnabled(on); }

void PlotWindow::ShowRunningViewButtons() {
    // Running-view button states: the analog meter and file actions are off and the size and trace
    // buttons on, while 3D and Big follow their own rules.
    analogMeterButton->setEnabled(false);
    Apply3DPlotRule();
    for (QPushButton* b : {saveSamplesButton, printButton, saveDataButton}) b->setEnabled(false);
    ApplyBigRule();
    for (QPushButton* b : {defaultSizeButton, allTracesButton, realTimeTraceButton, smoothedTraceButton, mediumSizeButton}) b->setEnabled(true);
}

void PlotWindow::HoldZoomAndHoldButtons() {
    // Disables the hold, sound, zoom and scale buttons; ShowRunning turns them back on.
    for (QPushButton* b : {noiseUpButton, soundButton, noiseDownButton, zoomButton, resetYScaleButton, expandXScaleButton, resetXScaleButton}) b->setEnabled(false);
}

void PlotWindow::ShowStatus(const QString& text) {
    statusLabel->setText(text);
    // repaint draws the new status at once instead of waiting for the event loop.
    statusLabel->repaint();
}

void PlotWindow::ShowMeasurementStopped() {
    // After a run only saving data and printing stay available, and all view changes are disabled.
    saveDataButton->setEnabled(true);
    for (QPushButton* b : {zoomButton, resetYScaleButton, noiseUpButton, expandXScaleButton, resetXScaleButton, bigSizeButton, defaultSizeButton, allTracesButton, realTimeTraceButton, smoothedTraceButton,
                           mediumSizeButton, noiseDownButton})
        b->setEnabled(false);
    printButton->setEnabled(true);
}

void PlotWindow::SetPlotSpeedRange(int max, bool toEnd) {
    // With toEnd set, the slider jumps to the new maximum; the constructor passes toEnd when
    // TimeStampMinutes is non-zero.
    plotSpeedSlider->setMax(max);
    if (toEnd) plotSpeedSlider->setPosition(max);
}

void PlotWindow::PrepareMeasurementChart(const QString& caption) {
    // Prepares the chart for a new run. It clears the picture and zeroes the time-stamp count. It
    // puts X at 0..PlotXSpan and both Y pairs at PlotYMinDb..PlotYMaxDb, on the chart and on
    // mainWindow alike, with Y1 on the left and Y2 on the right.
    platform::TRChart& c = *noiseChart;
    c.ShowGraf();
    c.ClearGraf();
    mainWindow->TimeStampCount = 0;
    mainWindow->PlotXMin = 0;
    mainWindow->PlotXMax = station::PlotXSpan;
    mainWindow->PlotXMaxStart = station::PlotXSpan;
    mainWindow->PlotY1Min = station::PlotYMinDb;
    mainWindow->PlotY1Max = station::PlotYMaxDb;
    mainWindow->PlotY2Min = station::PlotYMinDb;
    mainWindow->PlotY2Max = station::PlotYMaxDb;
    // Auto-redraw stays on only until the next HoldChartPainting.
    c.setAutoRedraw(true);
    for (int n : {1, 2}) {
        c.ScaleX(n).setRange(0, station::PlotXSpan);
        c.ScaleY(n).setRange(station::PlotYMinDb, station::PlotYMaxDb);
        platform::TRChartScale& y = c.ScaleY(n);
        y.setVisible(true);
        y.setLocation(n == 1 ? platform::TScaleLocation::slLeft : platform::TScaleLocation::slRight);
        y.setColorScale(platform::clBlack);
        y.setColorLabels(platform::clBlack);
        y.setDecPlaces(0);
        y.setMinTicks(10);
    }
    // A loaded measurement's view names its two traces there.
    c.ScaleY(1).setCaption(QStringLiteral("dB"));
    c.setFontSize(11);
    // A top rim of 50 and a caption offset of -45 match the loaded view set up in
    // ShowLoadedMeasurement.
    c.setRimTop(50);
    c.setRimRight(30);
    c.setCaptionAnchorHoriz(platform::TCaptionAnchorHoriz::cahChartCenter);
    c.setCaptionAlignment(platform::TTextAlign::taCenter);
    c.setCaptionPosX(-10);
    c.setCaptionPosY(-45);
    c.setCaption(caption);
    // The graph is cleared once more after setup, and the pen placed at the origin before any
    // segment is drawn.
    c.ClearGraf();
    c.MoveTo(0, 0);
}

// ------------------------------------------------------- loaded measurement

void PlotWindow::ShowLoadedMeasurement(platform::TrcChartData data, const QString& caption) {
    // Shows a loaded file's data with Y2 in red on the right, the colour of the smoothed trace,
    // and Y1 in black on the left. Controls that act on a live run (zoom, holds, analog meter, Y
    // combos, scale buttons) are disabled, while the size and trace views stay on.
    platform::TRChart& c = *noiseChart;
    // A fresh chart with the file's items.
    c.Reset();
    c.AppendData(std::move(data));
    HoldChartPainting();
    SetDefaultPlotSize();
    platform::TRChartScale& y2 = c.ScaleY(2);
    y2.setVisible(true);
    y2.setLocation(platform::TScaleLocation::slRight);
    y2.setDecPlaces(0);
    y2.setColorScale(platform::clRed);
    y2.setColorLabels(platform::clRed);
    platform::TRChartScale& y1 = c.ScaleY(1);
    y1.setVisible(true);
    y1.setLocation(platform::TScaleLocation::slLeft);
    y1.setColorScale(platform::clBlack);
    y1.setColorLabels(platform::clBlack);
    statusLabel->setText(QStringLiteral("Stop"));

    for (QPushButton* b : {zoomButton, noiseUpButton, noiseDownButton, analogMeterButton}) b->setEnabled(false);
    ApplyBigRule();
    for (QPushButton* b : {defaultSizeButton, mediumSizeButton, allTracesButton, realTimeTraceButton, smoothedTraceButton}) b->setEnabled(true);
    Apply3DPlotRule();
    yMaxCombo->setEnabled(false);
    yMinCombo->setEnabled(false);

    c.setCaptionPosX(-10);
    c.setCaptionPosY(-45);
    c.setRimTop(50);
    c.setRimRight(30);
    c.setFontSize(11);
    c.setCaptionAnchorHoriz(platform::TCaptionAnchorHoriz::cahChartCenter);
    c.setCaptionAlignment(platform::TTextAlign::taCenter);
    y1.setCaption(QStringLiteral("Real Time readings ( dB )                     Smoothed ( Moving average ) "
                                 "readings ( dB ) "));
    c.setCaption(caption);

    for (QPushButton* b : {resetYScaleButton, expandXScaleButton, resetXScaleButton}) b->setEnabled(false);
    c.AutoRange(0, 5);
    for (platform::TEdit* e : {startTimeEdit, elapsedTimeEdit, localTimeEdit}) e->clear();
    // The holds of the run before belong to no loaded picture.
    for (platform::TEdit* e : {realTimeHoldEdit, realTimeDeviationEdit, smoothedHoldEdit, smoothedDeviationEdit}) e->clear();
    if (meterWindow) meterWindow->ClearReadings();
    // Painting is lifted once so the loaded picture appears, then held again before the form is
    // shown.
    c.setSuppressPaint(false);
    HoldChartPainting();
    show();
}

// ------------------------------------------------------------ PlotDisplay

void PlotWindow::BeginMeasurementDisplay() {
    // Empties the four hold readouts here and the meter's holds before a run starts drawing.
    HoldChartPainting();
    for (platform::TEdit* e : {realTimeHoldEdit, realTimeDeviationEdit, smoothedHoldEdit, smoothedDeviationEdit}) e->clear();
    if (meterWindow) meterWindow->ClearHolds();
}

void PlotWindow::PlaceStartPens(double x, double y) {
    HoldChartPainting();
    // Layers 2, 1 and 3 each get their pen at (x, y), so both traces and the marker layer start
    // from the same point; this order leaves layer 3 active.
    for (int layer : {2, 1, 3}) {
        noiseChart->setActiveLayer(layer);
        noiseChart->MoveTo(x, y);
    }
    HoldChartPainting();
}

void PlotWindow::ShowRunning() {
    for (QPushButton* b : {zoomButton, resetYScaleButton, noiseUpButton, expandXScaleButton, resetXScaleButton, soundButton, defaultSizeButton, allTracesButton, realTimeTraceButton, smoothedTraceButton,
                           mediumSizeButton, noiseDownButton})
        b->setEnabled(true);
    ApplyBigRule();
    // The status is replaced and repainted only when it is not already "Run", so repeated calls
    // cause no repaint.
    if (statusLabel->text() != QStringLiteral("Run")) {
        statusLabel->setText(QStringLiteral("Run"));
        statusLabel->repaint();
    }
}

void PlotWindow::ShowWaitingForSamples() { ShowStatus(QStringLiteral("Loading")); }

void PlotWindow::ShowInitializing() { ShowStatus(QStringLiteral("Initializing")); }

void PlotWindow::ShowHolds(float realTimeHold, float realTimeDeviation, float smoothedHold, float smoothedDeviation) {
    // setTextIfChanged leaves an edit alone when it already shows that text; the meter window gets
    // only the two hold values.
    setTextIfChanged(realTimeHoldEdit, readout(realTimeHold));
    setTextIfChanged(realTimeDeviationEdit, readout(realTimeDeviation));
    setTextIfChanged(smoothedHoldEdit, readout(smoothedHold));
    setTextIfChanged(smoothedDeviationEdit, readout(smoothedDeviation));
    if (meterWindow) meterWindow->ShowHolds(realTimeHold, smoothedHold);
}

void PlotWindow::DrawRealTimeSegment(double x0, double y0, double x1, double y1) {
    // Each segment sets its own start with MoveTo, so it does not depend on where the layer's pen
    // was left; layer 1 draws in black, and painting stays held.
    HoldChartPainting();
    noiseChart->setActiveLayer(1);
    noiseChart->setDataColor(platform::clBlack);
    noiseChart->MoveTo(x0, y0);
    noiseChart->DrawTo(x1, y1);
}

void PlotWindow::DrawSmoothedSegment(double x0, double y0, double x1, double y1) {
    // Same as the real-time segment, on layer 2 in red.
    HoldChartPainting();
    noiseChart->setActiveLayer(2);
    noiseChart->setDataColor(platform::clRed);
    noiseChart->MoveTo(x0, y0);
    noiseChart->DrawTo(x1, y1);
}

void PlotWindow::ShowTonePitch(const station::TonePitch& pitch) {
    if (toneWindow) toneWindow->ShowToneFrequency(pitch.hz, pitch.atLimit);
}

void PlotWindow::ShowMeterDeviations(float realTimeDeviation, float smoothedDeviation) {
    if (meterWindow) meterWindow->ShowDeviations(realTimeDeviation, smoothedDeviation);
}

void PlotWindow::ShowCurrentNoiseReading(float db, int64_t samplesFromUs) {
    if (scanWindow) scanWindow->PublishNoiseReading(db, samplesFromUs);
}

void PlotWindow::ShowTimes(double startTime, double currentTime, const station::ElapsedParts& elapsed) {
    setTextIfChanged(startTimeEdit, station::DateTimeText(startTime));
    setTextIfChanged(localTimeEdit, station::DateTimeText(currentTime));
    setTextIfChanged(elapsedTimeEdit, station::ElapsedText(elapsed));
}

void PlotWindow::SetPlotRanges(int32_t xMin, int32_t xMax, int32_t y1Min, int32_t y1Max, int32_t y2Min, int32_t y2Max) {
    // Scale pairs 1 and 2 share the X range but take their own Y ranges.
    noiseChart->SetRange(1, xMin, y1Min, xMax, y1Max);
    noiseChart->SetRange(2, xMin, y2Min, xMax, y2Max);
}

void PlotWindow::DrawPlotTimeMarker() {
    // Runs once per tick: records the time on mainWindow and asks TimeMarkerStepFor whether a
    // marker is due at the current point count. It draws the marker on layer 3 when step.draw is
    // set, stores the updated stamp count and repaints only when LiveRepaintDue allows.
    platform::TRChart& c = *noiseChart;
    c.setAutoRedraw(false);
    const double now = platform::DateTimeNow();
    mainWindow->CurrentTime = now;
    const int32_t x = mainWindow->ChartPointCount;
    const station::TimeMarkerStep step =
        station::TimeMarkerStepFor(mainWindow->TimeStampMinutes, mainWindow->TimeStampCount, mainWindow->ElapsedMin, x);
    if (step.due) {
        HoldChartPainting();
        const QString label = station::TimeMarkerLabel(station::LongTimeText(platform::QtFromDateTime(now).time()));
        // The label is stored on mainWindow whenever a marker is due, even when step.draw is false
        // and nothing is drawn.
        mainWindow->TimeMarkerText = label;
        c.setActiveLayer(3);
        c.setDataColor(platform::clBlue);
        c.setJointLayer(3, 1);
        if (step.draw) {
            // The text sits at y -4 and the arrow rises from y -3 to 5, both at the current point
            // x.
            c.Text(x, -4, 10, label);
            c.Arrow(x, -3, x, 5, 5);
        }
        HoldChartPainting();
    }
    // The count is written on every tick, whether or not a marker was due.
    mainWindow->TimeStampCount = step.count;
    // The one repaint of this tick, when the chart has changed (at most 25 a
    // second; a later tick shows what this one leaves).
    const int64_t nowMs = platform::MillisecondClock();
    if (station::LiveRepaintDue(c.PictureStale(), nowMs, lastTickRepaintMs_)) {
        lastTickRepaintMs_ = nowMs;
        c.setSuppressPaint(false);
        c.ShowGraf();
    }
    HoldChartPainting();
}
