/*
 * Builds the noise readings meter window in code and ties it to the global mainWindow and
 * plotWindow. Position, size level and scale index are read from mainWindow at construction and
 * written back when the user changes them. Clicks either act on the meter itself (scale, size,
 * hide) or pass on to the plot or main window (hold modes, the reset flag, saving settings). The
 * measurement side drives the display through the public Set, Show and Clear calls, which only set
 * needle values, read-out texts and labels.
 */
#include "MeterWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Meter.h"
#include "station/core/MainWindow.h"
#include "station/measurement/NoiseMeter.h"
#include "station/measurement/PlotWindow.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>

// Set by each constructor. The destructor clears it only while it still points at the dying
// window, so a newer window keeps its pointer.
MeterWindow* meterWindow = nullptr;

namespace {

// Beyond this the window would outgrow any screen (and the pixel
// arithmetic); "+" still counts its level down.
constexpr int LargestShownSteps = -10;

// The float goes through MeterReadout, the same two-decimal format the plot window uses.
QString readout(float value) { return QString::fromStdString(station::MeterReadout(value)); }

} // namespace

MeterWindow::MeterWindow(QWidget* owner) : platform::TForm(QStringLiteral("MeterWindow"), owner) {
    meterWindow = this;
    setCaption(QStringLiteral("Noise readings meter "));
    // Controls must exist before the lines below fill and select scaleCombo.
    buildControls();
    // Position, scale list with "Scale 40dB" selected (the meter's range
    // stays as designed), saved size level.
    setTop(mainWindow->MeterWindowTopPx);
    setLeft(mainWindow->MeterWindowLeftPx);
    platform::fillCombo(scaleCombo, station::MeterScaleChoices());
    // Entry 0 is "Scale 40dB", which matches the ±40 range set in buildControls, so no scale needs
    // applying here.
    scaleCombo->setItemIndex(0);
    // The saved level becomes steps: saved 2 gives 2 steps smaller, saved 8 gives 4, and saved -5
    // gives 0, the designed size.
    shownSteps_ = station::MeterCreationSteps(mainWindow->MeterWindowSizeSteps);
    if (shownSteps_ != 0) applySizeLevel(shownSteps_);
}

MeterWindow::~MeterWindow() {
    if (meterWindow == this) meterWindow = nullptr;
}

void MeterWindow::buildControls() {
    // All geometry below is in pixels of this designed client area.
    setDesignClientSize(458, 255);
    needleMeter = new platform::TMeter(this);
    needleMeter->setGeometry(2, 8, 333, 181);
    needleMeter->setCaption(QStringLiteral("dB"));
    needleMeter->setArcDegrees(180);
    needleMeter->setTicks(5);
    needleMeter->setDecimals(1);
    needleMeter->setShortTicks(4);
    needleMeter->setScaleLine(true);
    needleMeter->setScaleColor(QColor(0, 0, 128));
    needleMeter->setBackground(Qt::white);
    needleMeter->setMax(40);
    needleMeter->setMin(-40);
    needleMeter->setNeedle({QColor(128, 128, 128), 55, 10, true});
    // The first needle (grey) shows the real-time deviation and the second (red) the smoothed one;
    // see ShowDeviations.
    needleMeter->setSecondNeedle({Qt::red, 100, 20, true});
    // Watches on as designed, at the scale's ends; every measurement start
    // turns them off.
    needleMeter->setLimitWatchLow(true, -40);
    needleMeter->setLimitWatchHigh(true, 40);

    readoutFrame = bevel(2, 190, 333, 60);
    realTimeCaptionLabel = label(QStringLiteral("Real time "), 23, 199);
    realTimeDeviationEdit = edit(QString(), 80, 195, 40, 21);
    realTimeDeviationUnitLabel = label(QStringLiteral("dB"), 126, 199);
    realTimeHoldLabel = label(QStringLiteral("Real time Max hold"), 152, 199);
    realTimeHoldEdit = edit(QString(), 264, 195, 40, 21);
    realTimeHoldUnitLabel = label(QStringLiteral("dB"), 309, 199);
    smoothedCaptionLabel = label(QStringLiteral("Smoothed"), 23, 225);
    smoothedDeviationEdit = edit(QString(), 80, 223, 40, 21);
    smoothedDeviationUnitLabel = label(QStringLiteral("dB"), 126, 225);
    smoothedHoldLabel = label(QStringLiteral("Smoothed readings"), 152, 225);
    smoothedHoldEdit = edit(QString(), 264, 223, 40, 21);
    smoothedHoldUnitLabel = label(QStringLiteral("dB"), 309, 225);
    // The read-outs cannot be edited. Their text colours follow the needles: black for real time
    // and ReadoutRed for smoothed, like the red second needle.
    for (platform::TEdit* e : {realTimeHoldEdit, smoothedHoldEdit, smoothedDeviationEdit, realTimeDeviationEdit}) e->setEnabled(false);
    platform::setTextColour(realTimeDeviationEdit, Qt::black);
    platform::setTextColour(realTimeHoldEdit, Qt::black);
    platform::setTextColour(smoothedDeviationEdit, platform::ReadoutRed);
    platform::setTextColour(smoothedHoldEdit, platform::ReadoutRed);

    enlargeButton = button(QStringLiteral("+"), 341, 8, 55, 27);
    shrinkButton = button(QStringLiteral("-"), 401, 8, 54, 27);
    scaleCombo = combo(341, 40, 114, 23);
    {
        // A 15-pixel character cell: 13 pixels of letter height.
        QFont f = scaleCombo->font();
        f.setPixelSize(13);
        scaleCombo->setFont(f);
        // Narrow margins; the width leaves "Scale 10dB" room down to the smallest level.
        scaleCombo->setStyleSheet(QStringLiteral("QComboBox { padding-left: 2px; padding-right: 0px; }"
                                                "QComboBox::drop-down { width: 14px; }"));
    }
    noiseUpButton = button(QStringLiteral("Noise \"up\""), 341, 67, 114, 32);
    noiseDownButton = button(QStringLiteral("Noise \"down\""), 341, 104, 114, 32);
    resetButton = button(QStringLiteral("Reset"), 341, 142, 114, 32);
    hideMeterButton = button(QStringLiteral("Hide meter"), 341, 180, 114, 32);
    saveSettingsButton = button(QStringLiteral("Save settings"), 341, 218, 114, 32);

    using platform::onClick;
    onClick(hideMeterButton, [this] { onHideMeterClicked(); });
    onClick(enlargeButton, [this] { onEnlargeClicked(); });
    onClick(shrinkButton, [this] { onShrinkClicked(); });
    onClick(resetButton, [this] { onResetClicked(); });
    onClick(noiseUpButton, [this] { onNoiseUpClicked(); });
    onClick(noiseDownButton, [this] { onNoiseDownClicked(); });
    onClick(saveSettingsButton, [this] { onSaveSettingsClicked(); });
    // Choosing a scale in the list goes through onScaleChanged, which applies the range and
    // repaints.
    scaleCombo->OnChange = [this] { onScaleChanged(); };
}

void MeterWindow::onHideMeterClicked() {
    hide();
    // Only a hold mode enables it again.
    if (plotWindow) plotWindow->EnableAnalogMeter(false);
}

void MeterWindow::onEnlargeClicked() {
    // The test looks at the saved level, not shownSteps_. Starting from a saved -5, the level
    // counts down to -6, -7 and so on and never reaches -3, so only the clamp at -10 stops the
    // window from growing.
    if (!station::MeterCanEnlarge(mainWindow->MeterWindowSizeSteps)) return;
    shownSteps_ = std::max(LargestShownSteps, shownSteps_ - 1);
    applySizeLevel(shownSteps_);
    // The saved level changes even when shownSteps_ is already clamped.
    mainWindow->MeterWindowSizeSteps -= 1;
}

void MeterWindow::onShrinkClicked() {
    // Shrinking stops once the saved level reaches 3, for example 1, then 2, then 3. shownSteps_
    // has no upper clamp of its own.
    if (!station::MeterCanShrink(mainWindow->MeterWindowSizeSteps)) return;
    shownSteps_ += 1;
    applySizeLevel(shownSteps_);
    mainWindow->MeterWindowSizeSteps += 1;
}

// Only raises mainWindow's HoldReset flag; this window does nothing else on reset.
void MeterWindow::onResetClicked() { mainWindow->HoldReset = 1; }

void MeterWindow::applyScaleChoice() {
    const int index = scaleCombo->ItemIndex();
    // With no selection (-1) the range stays as it is, but -1 is still stored in MeterScaleIndex.
    if (index >= 0) {
        // For example, index 4 is "Scale 20dB", so the meter spans -20..20.
        const int32_t db = station::MeterScaleDbAt(index);
        needleMeter->setMax(db);
        needleMeter->setMin(-db);
    }
    mainWindow->MeterScaleIndex = index;
}

void MeterWindow::onScaleChanged() {
    applyScaleChoice();
    needleMeter->repaint();
}

// Order: select the entry, apply and store it, ask for new references, then repaint with the new
// range.
void MeterWindow::PrepareAnalogMeter(int scaleIndex) {
    scaleCombo->setItemIndex(scaleIndex);
    applyScaleChoice();
    mainWindow->HoldReset = 1;
    needleMeter->repaint();
}

void MeterWindow::setHoldButtonStyles(QPushButton* active, QPushButton* plain) {
    // Each button starts from its own font, so only italic and underline change on it.
    QFont f = active->font();
    f.setItalic(true);
    f.setUnderline(true);
    active->setFont(f);
    f = plain->font();
    f.setItalic(false);
    f.setUnderline(false);
    plain->setFont(f);
}

// The plot window's hold buttons do the work and show the mode here too.
void MeterWindow::onNoiseUpClicked() { plotWindow->onNoiseUpClicked(); }

void MeterWindow::onNoiseDownClicked() { plotWindow->onNoiseDownClicked(); }

// Max hold marks Noise "up"; min hold marks Noise "down". The captions change to match.
void MeterWindow::ShowHoldMode(bool maxHold) {
    if (maxHold)
        setHoldButtonStyles(noiseUpButton, noiseDownButton);
    else
        setHoldButtonStyles(noiseDownButton, noiseUpButton);
    realTimeHoldLabel->setText(maxHold ? QStringLiteral("Real time Max hold ") : QStringLiteral("Real time Min hold "));
    realTimeCaptionLabel->setText(QStringLiteral("Real time "));
    smoothedHoldLabel->setText(maxHold ? QStringLiteral("Smoothed Max hold ") : QStringLiteral("Smoothed Min hold "));
    smoothedCaptionLabel->setText(QStringLiteral("Smoothed "));
}

void MeterWindow::onSaveSettingsClicked() { mainWindow->onSaveSettingsClicked(); }

void MeterWindow::SetMeasurementStartRange() {
    // The range goes back to ±40 whatever the list shows. The watches are switched off but keep
    // their current thresholds.
    needleMeter->setMax(40);
    needleMeter->setMin(-40);
    needleMeter->setLimitWatchLow(false, needleMeter->lowThreshold());
    needleMeter->setLimitWatchHigh(false, needleMeter->highThreshold());
}

void MeterWindow::ShowDeviations(float realTimeDeviation, float smoothedDeviation) {
    needleMeter->setValue(realTimeDeviation);
    platform::setTextIfChanged(smoothedDeviationEdit, readout(smoothedDeviation));
    needleMeter->setSecondValue(smoothedDeviation);
    platform::setTextIfChanged(realTimeDeviationEdit, readout(realTimeDeviation));
}

void MeterWindow::ShowHolds(float realTimeHold, float smoothedHold) {
    platform::setTextIfChanged(realTimeHoldEdit, readout(realTimeHold));
    platform::setTextIfChanged(smoothedHoldEdit, readout(smoothedHold));
}

void MeterWindow::ClearHolds() {
    realTimeHoldEdit->clear();
    smoothedHoldEdit->clear();
}

void MeterWindow::ClearReadings() {
    // Holds are cleared first, then the deviations, and both needles return to 0.
    ClearHolds();
    realTimeDeviationEdit->clear();
    smoothedDeviationEdit->clear();
    needleMeter->setValue(0);
    needleMeter->setSecondValue(0);
}
