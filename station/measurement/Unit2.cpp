/*
 * Shows the noise measurement on an analog dial: the main needle and the black read-outs carry the
 * real-time deviation, the second needle and the red read-outs the smoothed one, beside the two
 * hold values. The plot window drives it: PrepareAnalogMeter before showing it,
 * SetMeasurementStartRange at each start, ShowDeviations and ShowHolds for each drawn reading, and
 * ShowHoldMode when the hold mode changes. The scale index, size level and reset request live in
 * the main window's fields (MeterScaleIndex, Form2SizeSteps, HoldReset), so they outlast the
 * window. The global Form2 points at the live instance.
 */
#include "Unit2.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Meter.h"
#include "station/core/Unit1.h"
#include "station/measurement/NoiseMeter.h"
#include "station/measurement/Unit6.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>

// Set by the constructor and cleared by the destructor; the plot window tests it before most calls
// into this window.
TForm2* Form2 = nullptr;

namespace {

// Beyond this the window would outgrow any screen (and the pixel
// arithmetic); "+" still counts its level down.
constexpr int LargestShownSteps = -10;

QString readout(float value) { return QString::fromStdString(station::MeterReadout(value)); }

// All three palette groups get the colour because the read-out edits are disabled, and a disabled
// edit draws its text with the Disabled group's colour.
void textColour(platform::TEdit* edit, const QColor& colour) {
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Active, QPalette::Text, colour);
    pal.setColor(QPalette::Inactive, QPalette::Text, colour);
    pal.setColor(QPalette::Disabled, QPalette::Text, colour);
    edit->setPalette(pal);
}

} // namespace

TForm2::TForm2(QWidget* owner) : platform::TForm(QStringLiteral("TForm2"), owner) {
    Form2 = this;
    setCaption(QStringLiteral("Noise readings meter "));
    buildControls();
    // Position, scale list with "Scale 40dB" selected (the meter's range
    // stays as designed), saved size level.
    setTop(Form1->Form2Top);
    setLeft(Form1->Form2Left);
    platform::fillCombo(ComboBox1, station::MeterScaleChoices());
    ComboBox1->setItemIndex(0);
    // Negative steps mean larger than designed: "+" lowers shownSteps_ and "-" raises it. Level 0
    // is the designed size, so nothing is applied for it.
    shownSteps_ = station::MeterCreationSteps(Form1->Form2SizeSteps);
    if (shownSteps_ != 0) applySizeLevel(shownSteps_);
}

// Cleared only while it still points here, so a later instance's pointer is never wiped.
TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::buildControls() {
    // Every geometry below is in these design units, and size levels scale from them.
    setDesignClientSize(428, 255);
    Meter1 = new platform::TMeter(this);
    Meter1->setGeometry(2, 8, 333, 181);
    Meter1->setCaption(QStringLiteral("dB"));
    Meter1->setArcDegrees(180);
    Meter1->setTicks(5);
    Meter1->setDecimals(1);
    Meter1->setShortTicks(4);
    Meter1->setScaleLine(true);
    Meter1->setScaleColor(QColor(0, 0, 128));
    Meter1->setBackground(Qt::white);
    // -40..40 dB matches "Scale 40dB", the entry the constructor selects at index 0.
    Meter1->setMax(40);
    Meter1->setMin(-40);
    Meter1->setNeedle({QColor(128, 128, 128), 55, 10, true});
    Meter1->setSecondNeedle({Qt::red, 100, 20, true});
    // Watches on as designed, at the scale's ends; every measurement start
    // turns them off.
    Meter1->setLimitWatchLow(true, -40);
    Meter1->setLimitWatchHigh(true, 40);

    Bevel1 = bevel(2, 190, 333, 60);
    Label3 = label(QStringLiteral("Real time "), 23, 199);
    Edit4 = edit(QString(), 80, 195, 40, 21);
    Label7 = label(QStringLiteral("dB"), 126, 199);
    Label12 = label(QStringLiteral("Real time Max hold"), 152, 199);
    Edit1 = edit(QString(), 264, 195, 40, 21);
    Label1 = label(QStringLiteral("dB"), 309, 199);
    Label4 = label(QStringLiteral("Smoothed"), 23, 225);
    Edit3 = edit(QString(), 80, 223, 40, 21);
    Label8 = label(QStringLiteral("dB"), 126, 225);
    Label5 = label(QStringLiteral("Smoothed readings"), 152, 225);
    Edit2 = edit(QString(), 264, 223, 40, 21);
    Label2 = label(QStringLiteral("dB"), 309, 225);
    // Disabled so the read-outs cannot be typed into; textColour keeps them black (real time) and
    // red (smoothed) instead of greyed.
    for (platform::TEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->setEnabled(false);
    textColour(Edit4, Qt::black);
    textColour(Edit1, Qt::black);
    textColour(Edit3, Qt::red);
    textColour(Edit2, Qt::red);

    Button16 = button(QStringLiteral("+"), 341, 8, 40, 27);
    Button17 = button(QStringLiteral("-"), 387, 8, 38, 27);
    ComboBox1 = combo(341, 40, 84, 23);
    {
        // A 15-pixel character cell: 13 pixels of letter height.
        QFont f = ComboBox1->font();
        f.setPixelSize(13);
        ComboBox1->setFont(f);
        // Narrow margins, so that "Scale 10dB" fits the designed width.
        ComboBox1->setStyleSheet(QStringLiteral("QComboBox { padding-left: 2px; padding-right: 0px; }"
                                                "QComboBox::drop-down { width: 14px; }"));
    }
    Button10 = button(QStringLiteral("Noise \"up\""), 341, 67, 84, 32);
    Button11 = button(QStringLiteral("Noise \"down\""), 341, 104, 84, 32);
    Button9 = button(QStringLiteral("Reset"), 341, 142, 84, 32);
    Button1 = button(QStringLiteral("Hide meter"), 341, 180, 84, 32);
    Button12 = button(QStringLiteral("Save settings"), 341, 218, 84, 32);

    using platform::onClick;
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button16, [this] { Button16Click(); });
    onClick(Button17, [this] { Button17Click(); });
    onClick(Button9, [this] { Button9Click(); });
    onClick(Button10, [this] { Button10Click(); });
    onClick(Button11, [this] { Button11Click(); });
    onClick(Button12, [this] { Button12Click(); });
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
}

void TForm2::Button1Click() {
    // Hidden, not closed: the window and its state remain for the next "Analog meter".
    hide();
    // Only a hold mode enables it again.
    if (Form6) Form6->EnableAnalogMeter(false);
}

void TForm2::Button16Click() {
    // The saved count decides whether "+" may act. shownSteps_ stops at LargestShownSteps while
    // Form1->Form2SizeSteps keeps falling: at -10, a further press that MeterCanEnlarge still
    // allows leaves the window as it is and moves the saved count from -10 to -11.
    if (!station::MeterCanEnlarge(Form1->Form2SizeSteps)) return;
    shownSteps_ = std::max(LargestShownSteps, shownSteps_ - 1);
    applySizeLevel(shownSteps_);
    Form1->Form2SizeSteps -= 1;
}

void TForm2::Button17Click() {
    // No clamp here: MeterCanShrink on the saved count is the only bound on shrinking.
    if (!station::MeterCanShrink(Form1->Form2SizeSteps)) return;
    shownSteps_ += 1;
    applySizeLevel(shownSteps_);
    Form1->Form2SizeSteps += 1;
}

// Asks the measurement, through Form1->HoldReset, for fresh hold references.
void TForm2::Button9Click() { Form1->HoldReset = 1; }

void TForm2::applyScaleChoice() {
    // The range is symmetric about zero: a choice of 20 dB gives -20..20. With no selection (index
    // -1) the range stays as it is, yet -1 is still stored in MeterScaleIndex.
    const int index = ComboBox1->ItemIndex();
    if (index >= 0) {
        const int32_t db = station::MeterScaleDbAt(index);
        Meter1->setMax(db);
        Meter1->setMin(-db);
    }
    Form1->MeterScaleIndex = index;
}

void TForm2::ComboBox1Change() {
    applyScaleChoice();
    // repaint draws the new scale at once rather than at the next reading.
    Meter1->repaint();
}

void TForm2::PrepareAnalogMeter(int scaleIndex) {
    // The choice is applied directly through applyScaleChoice, then a hold reset is asked for so
    // the needles start from fresh references.
    ComboBox1->setItemIndex(scaleIndex);
    applyScaleChoice();
    Form1->HoldReset = 1;
    Meter1->repaint();
}

void TForm2::setHoldButtonStyles(QPushButton* active, QPushButton* plain) {
    // The active button gets italic and underline and the plain one loses both; each button's own
    // font is the base, so its other font settings stay.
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
void TForm2::Button10Click() { Form6->Button3Click(); }

// Both hold buttons call Form6 without a null test, so the plot window must exist when they are
// pressed; its setHoldMode then styles these buttons back through ShowHoldMode.
void TForm2::Button11Click() { Form6->Button15Click(); }

void TForm2::ShowHoldMode(bool maxHold) {
    if (maxHold)
        setHoldButtonStyles(Button10, Button11);
    else
        setHoldButtonStyles(Button11, Button10);
    Label12->setText(maxHold ? QStringLiteral("Real time Max hold ") : QStringLiteral("Real time Min hold "));
    Label3->setText(QStringLiteral("Real time "));
    Label5->setText(maxHold ? QStringLiteral("Smoothed Max hold ") : QStringLiteral("Smoothed Min hold "));
    Label4->setText(QStringLiteral("Smoothed "));
}

// "Save settings" runs the main window's Button9Click.
void TForm2::Button12Click() { Form1->Button9Click(); }

void TForm2::SetMeasurementStartRange() {
    // The range returns to -40..40 whatever the combo shows; both limit watches are turned off
    // while keeping their present thresholds.
    Meter1->setMax(40);
    Meter1->setMin(-40);
    Meter1->setLimitWatchLow(false, Meter1->lowThreshold());
    Meter1->setLimitWatchHigh(false, Meter1->highThreshold());
}

void TForm2::ShowDeviations(float realTimeDeviation, float smoothedDeviation) {
    // The main needle and Edit4 take the real-time deviation; the second needle and Edit3 take the
    // smoothed one.
    Meter1->setValue(realTimeDeviation);
    platform::setTextIfChanged(Edit3, readout(smoothedDeviation));
    Meter1->setSecondValue(smoothedDeviation);
    platform::setTextIfChanged(Edit4, readout(realTimeDeviation));
}

void TForm2::ShowHolds(float realTimeHold, float smoothedHold) {
    platform::setTextIfChanged(Edit1, readout(realTimeHold));
    platform::setTextIfChanged(Edit2, readout(smoothedHold));
}

void TForm2::ClearHolds() {
    // Emptied so holds from an earlier run don't show before the first ShowHolds.
    Edit1->clear();
    Edit2->clear();
}
