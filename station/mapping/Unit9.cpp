/*
 * Runs the 3D scan window, which steps the rotator over a grid around its current position and
 * measures noise at each point. Each settings list writes its choice into Form1's fields, and GO
 * reads those fields back. GO waits for both axes to come to rest, builds ScanSettings from the
 * read-backs and those fields, and starts a TRotorRotate worker. The worker reports through the
 * callbacks built in view(), which fill the 5×5 noise grid in spiral order and then the results.
 * ReadBacks is written by the link's listener thread and read by settle() and the worker.
 * Form1->AbortScan is the stop signal the worker watches.
 */
#include "Unit9.h"

#include "platform/core/BusyDelay.h"
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/NoiseMapFile.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileControls.h"
#include "platform/gui/Guard.h"
#include "platform/gui/OnOffBut.h"
#include "station/core/Unit1.h"
#include "station/mapping/ScanFile.h"
#include "station/mapping/Unit16.h"
#include "station/measurement/MeasurementFiles.h"
#include "station/measurement/Unit6.h"
#include "station/sky/RotatorProtocol.h"
#include "station/sky/Unit19.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

TForm9* Form9 = nullptr;

namespace scan = station::scan;

namespace {

QString fmt(const char* picture, double value) {
    return QString::fromStdString(platform::FormatFloat(picture, value));
}

QString general(double value) { return QString::fromStdString(platform::FloatToStr(value)); }

// A read-back text as GO converts it: its first 10 characters with "." as the
// decimal mark; a text that is no number raises the conversion error.
double readBackNumber(const QString& text) {
    // For example, "123,45" becomes "123.45" and reads as 123.45.
    QString t = text.left(10);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::StrToFloat(t.toStdString());
}

// How many polls GO gives an axis to come to rest before it gives up.
constexpr int MaxSettleTries = 20;

} // namespace

TForm9::TForm9(QWidget* owner)
    : platform::TForm(QStringLiteral("TForm9"), owner), answers_(platform::guardedPost(RotatorMailbox)) {
    Form9 = this;
    setCaption(QStringLiteral("3D Scan"));
    setDesignClientSize(840, 403);

    // The link posts through the same mailbox as answers_. OnAnswerNow runs onAnswer on the
    // listener thread.
    Rotator = std::make_unique<station::RotatorLink>(platform::guardedPost(RotatorMailbox));
    Rotator->OnAnswerNow = [this](const station::rotator::Answer& a) { onAnswer(a); };

    buildControls();
    connectHandlers();

    // The lists as the settings left them, without their handlers.
    ComboBox6->setItemIndex(Form1->ScanAzMinIndex);
    ComboBox7->setItemIndex(Form1->ScanAzMaxIndex);
    ComboBox8->setItemIndex(Form1->ScanElMinIndex);
    ComboBox9->setItemIndex(Form1->ScanElMaxIndex);
    ComboBox5->setItemIndex(Form1->ScanAccuracyIndex);
    // Because setItemIndex runs no handler, the fields those handlers would set are set here by
    // hand: azimuth correction off, and end action 2 to match list index 2.
    ComboBox4->setItemIndex(0);
    AzimuthCorrectionOn = 0;
    ComboBox1->setItemIndex(Form1->ScanDampingIndex);
    ComboBox3->setItemIndex(2);
    ScanEndAction = 2;
    ComboBox2->setItemIndex(Form1->ScanStepIndex);

    Label7->setText(QStringLiteral("Idle"));
    setTop(Form1->Form9Top);
    setLeft(Form1->Form9Left);
    Button9->setEnabled(true);
    Button11->setEnabled(true);
    // The stored size level is clamped to 0..4 before use. The "+" and "-" buttons later move it
    // only within 0..2.
    applySizeLevel(std::clamp(Form1->Form9SizeSteps, 0, 4));
}

TForm9::~TForm9() {
    // The link is switched off first, and the queued edits are cancelled, so that no answer
    // reaches this window while it is being torn down. The worker is then detached and released.
    // Any worker parked by endPreviousWorker gets up to 10 s to end.
    Rotator->Switch(false);
    answers_.Cancel();
    if (worker_) worker_->Detach();
    worker_.reset();
    park_.WaitFor(10000);
    if (Form9 == this) Form9 = nullptr;
}

void TForm9::buildControls() {
    // Settings
    panel(8, 8, 330, 386);
    label(QStringLiteral("Enter object name"), 16, 14);
    Edit1 = edit(QStringLiteral("Sun"), 200, 10, 130, 21);
    label(QStringLiteral("Azimuth limits ( Min, Max in deg. )"), 16, 44);
    ComboBox6 = combo(200, 40, 62, 21);
    ComboBox7 = combo(268, 40, 62, 21);
    label(QStringLiteral("Elevation  limits ( Min, Max in deg. )"), 16, 74);
    ComboBox8 = combo(200, 70, 62, 21);
    ComboBox9 = combo(268, 70, 62, 21);
    label(QStringLiteral("Antenna oscillation damping  time (msec.)"), 16, 104);
    ComboBox1 = combo(230, 100, 100, 21);
    ComboBox1->setToolTip(QStringLiteral("Wait time after antenna movements to minimize oscillations"));
    label(QStringLiteral("Azimuth / elevation steps (deg.)"), 16, 134);
    ComboBox2 = combo(230, 130, 100, 21);
    ComboBox2->setToolTip(QStringLiteral("Scanning step "));
    label(QStringLiteral("System pointing accuracy (deg.)"), 16, 164);
    ComboBox5 = combo(230, 160, 100, 21);
    ComboBox5->setToolTip(QStringLiteral("Total system pointing accuracy"));
    label(QStringLiteral("Azimuth correction for non zero elevation"), 16, 194);
    ComboBox4 = combo(260, 190, 70, 21);
    ComboBox4->setToolTip(QStringLiteral(
        "This function allows to correct azimuth steps in order to explore the same spherical arc length "
        "indipendently from elevation. This is important at high elevtions"));
    ComboBox3 = combo(16, 220, 314, 21);

    platform::fillCombo(ComboBox1, scan::dampingChoices());
    platform::fillCombo(ComboBox2, scan::stepChoices());
    platform::fillCombo(ComboBox5, scan::accuracyChoices());
    platform::fillCombo(ComboBox3, scan::endActionChoices());
    for (const char* t : {"NO", "YES"}) ComboBox4->addItem(QString::fromLatin1(t));
    // There are 37 azimuth entries, 0 to 360 in steps of 10, so a list index times 10 is the limit
    // in degrees, as GO reads it.
    for (int i = 0; i <= 36; ++i) {
        ComboBox6->addItem(QString::number(i * 10));
        ComboBox7->addItem(QString::number(i * 10));
    }
    // The elevation lists run from 0 to 90 in steps of 10.
    for (int i = 0; i <= 9; ++i) {
        ComboBox8->addItem(QString::number(i * 10));
        ComboBox9->addItem(QString::number(i * 10));
    }

    // Buttons
    Button9 = button(QStringLiteral("GO"), 16, 250, 70, 30);
    Button5 = button(QStringLiteral("Save readings"), 92, 250, 100, 30);
    Button6 = button(QStringLiteral("3D Plot"), 198, 250, 70, 30);
    SpeedButton1 = button(QString(), 274, 250, 56, 30);
    SpeedButton1->setToolTip(QStringLiteral("Abort"));
    SpeedButton1->setStyleSheet(QStringLiteral("background-color: rgb(200, 0, 0);"));
    Button7 = button(QStringLiteral("Close"), 16, 286, 70, 26);
    Button13 = button(QStringLiteral("+"), 92, 286, 30, 26);
    Button14 = button(QStringLiteral("-"), 128, 286, 30, 26);
    Button12 = button(QStringLiteral("PstRotator Settings"), 164, 286, 166, 26);

    // Results
    label(QStringLiteral("Scan start time"), 16, 322);
    Edit46 = edit(QString(), 120, 318, 210, 21);
    label(QStringLiteral("Scan end time"), 16, 346);
    Edit47 = edit(QString(), 120, 342, 210, 21);
    label(QStringLiteral("Elapsed time"), 16, 370);
    Edit48 = edit(QString(), 120, 366, 80, 21);

    panel(346, 8, 486, 110);
    label(QStringLiteral("Azimuth"), 520, 12);
    label(QStringLiteral("Elevation"), 600, 12);
    label(QStringLiteral("Starting coordinates"), 354, 32);
    Edit3 = edit(QString(), 520, 28, 70, 21);
    Edit4 = edit(QString(), 600, 28, 70, 21);
    label(QStringLiteral("Max noise coordinates"), 354, 58);
    Edit6 = edit(QString(), 520, 54, 70, 21);
    Edit7 = edit(QString(), 600, 54, 70, 21);
    label(QStringLiteral("Deltas"), 354, 84);
    Edit10 = edit(QString(), 520, 80, 70, 21);
    Edit11 = edit(QString(), 600, 80, 70, 21);
    for (platform::TEdit* e : {Edit46, Edit47, Edit48, Edit3, Edit4, Edit6, Edit7, Edit10, Edit11})
        e->setReadOnly(true);

    // Noise map
    panel(346, 124, 300, 270);
    label(QStringLiteral("NOISE MAP (dB)"), 440, 128);
    // Cell index is row*5+col. Cell 12 is the centre, where cellOf puts the start point (offset 0,
    // 0), so it is drawn in red.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            platform::TEdit* cell = edit(QString(), 400 + col * 46, 150 + row * 34, 44, 24);
            cell->setReadOnly(true);
            Cells[static_cast<size_t>(row * 5 + col)] = cell;
        }
    Cells[12]->setStyleSheet(QStringLiteral("color: red;"));
    for (int i = 0; i < 5; ++i) {
        AzimuthLabels[static_cast<size_t>(i)] = label(QString(), 400 + i * 46, 322, 44, 16);
        ElevationLabels[static_cast<size_t>(i)] = label(QString(), 352, 154 + i * 34, 44, 16);
    }
    Label23 = label(QStringLiteral("Azimuth"), 476, 342);
    label(QStringLiteral("Elevation"), 352, 132);

    // Rotator
    panel(652, 124, 180, 270);
    label(QStringLiteral("ROTATORS POSITION"), 660, 128);
    label(QStringLiteral("Current"), 710, 146);
    label(QStringLiteral("Next"), 770, 146);
    label(QStringLiteral("Azimuth"), 660, 168);
    label(QStringLiteral("Elevation"), 660, 196);
    Edit8 = edit(QString(), 710, 164, 56, 21);
    Edit9 = edit(QString(), 710, 192, 56, 21);
    Edit44 = edit(QString(), 770, 164, 56, 21);
    Edit45 = edit(QString(), 770, 192, 56, 21);
    for (platform::TEdit* e : {Edit8, Edit9, Edit44, Edit45}) e->setReadOnly(true);
    OnOffBut1 = new platform::TOnOffBut(this);
    OnOffBut1->setGeometry(806, 230, 17, 17);
    OnOffBut2 = new platform::TOnOffBut(this);
    OnOffBut2->setGeometry(806, 254, 17, 17);
    label(QStringLiteral("Azimuth"), 740, 230);
    label(QStringLiteral("Elevation"), 740, 254);
    ProgressBar1 = progressBar(660, 280, 164, 16, 20);
    label(QStringLiteral("Position :"), 660, 306);
    Label29 = label(QStringLiteral("1"), 730, 306);
    label(QStringLiteral("Status    :"), 660, 330);
    Label7 = label(QStringLiteral("Idle"), 730, 330);
    Label7->setAutoFillBackground(true);
    Label7->setStyleSheet(QStringLiteral("background-color: black; color: lime;"));

    // Reached by code only.
    RadioButton1 = radioButton(QStringLiteral(" Execute routine noise dump"), 8, 420, 220, 20);
    RadioButton2 = radioButton(QStringLiteral(" DO NOT execute routine noise dump"), 8, 444, 220, 20);
    Button1 = button(QStringLiteral("Manual"), 240, 420, 80, 25);
    Button2 = button(QStringLiteral("Track"), 326, 420, 80, 25);
    Button3 = button(QStringLiteral("Azimuth ?"), 412, 420, 80, 25);
    Button4 = button(QStringLiteral("Elavation ?"), 498, 420, 80, 25);
    Button8 = button(QStringLiteral("Initialize"), 584, 420, 80, 25);
    Button10 = button(QStringLiteral("STOP"), 670, 420, 80, 25);
    Button11 = button(QStringLiteral("Update rotors  position"), 240, 450, 140, 25);
    OnOffBut3 = new platform::TOnOffBut(this);
    OnOffBut3->setGeometry(400, 450, 17, 17);
    Edit42 = edit(QString(), 430, 450, 50, 21);
}

void TForm9::connectHandlers() {
    using platform::onClick;
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button5, [this] { Button5Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button8, [this] { Button8Click(); });
    onClick(Button9, [this] { Button9Click(); });
    onClick(Button10, [this] { Button10Click(); });
    onClick(Button11, [this] { Button11Click(); });
    onClick(Button12, [this] { Button12Click(); });
    onClick(Button13, [this] { Button13Click(); });
    onClick(Button14, [this] { Button14Click(); });
    onClick(SpeedButton1, [this] { SpeedButton1Click(); });
    onClick(RadioButton1, [this] { RadioButton1Click(); });
    onClick(RadioButton2, [this] { RadioButton2Click(); });
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox2->OnChange = [this] { ComboBox2Change(); };
    ComboBox3->OnChange = [this] { ComboBox3Change(); };
    ComboBox4->OnChange = [this] { ComboBox4Change(); };
    ComboBox5->OnChange = [this] { ComboBox5Change(); };
    ComboBox6->OnChange = [this] { ComboBox6Change(); };
    ComboBox7->OnChange = [this] { ComboBox7Change(); };
    ComboBox8->OnChange = [this] { ComboBox8Change(); };
    ComboBox9->OnChange = [this] { ComboBox9Change(); };
}

// Listener thread: the read-back is stored here and now; its edit follows on
// the UI thread without the listener waiting for it.
void TForm9::onAnswer(const station::rotator::Answer& a) {
    // The value text is captured by copy, so the queued edit does not depend on the answer object
    // outliving this call.
    const bool elevation = a.kind == station::rotator::Answer::Kind::Elevation;
    ReadBacks.set(elevation, a.value);
    answers_.Queue([this, elevation, text = a.value] { (elevation ? Edit9 : Edit8)->setText(text); });
}

// False before the first GO, and false once the worker reports that it has finished.
bool TForm9::Scanning() const { return worker_ && !worker_->Finished(); }

void TForm9::OpenIdle() {
    // Both read-backs and their edits start at 180 and 45. The two queries then ask the rotator,
    // and its answers overwrite these values through onAnswer.
    ReadBacks.set(false, QStringLiteral("180"));
    ReadBacks.set(true, QStringLiteral("45"));
    Edit8->setText(QStringLiteral("180"));
    Edit9->setText(QStringLiteral("45"));
    Button3Click();
    Button4Click();
    Label7->setText(QStringLiteral("Idle"));
    Label7->repaint();
    // Resets the grid to point numbers and clears the results before the window appears; noise
    // dump is selected by default.
    Button8Click();
    show();
    RadioButton1Click();
}

// "Manual" only stops the rotator.
void TForm9::Button1Click() { Rotator->Stop(); }
void TForm9::Button2Click() { Rotator->Send(station::rotator::TrackCommand(true)); }

void TForm9::Button3Click() {
    // Busy-waits 200 ms after the query, so a caller that reads ReadBacks next has given the
    // listener that long to store the answer.
    Rotator->AskAzimuth();
    platform::BusyDelay(200);
}

void TForm9::Button4Click() {
    Rotator->AskElevation();
    platform::BusyDelay(200);
}

// Refreshes both read-backs, then hands control to GO: GO is enabled and this button is disabled.
void TForm9::Button11Click() {
    Button3Click();
    Button4Click();
    Button9->setEnabled(true);
    Button11->setEnabled(false);
}

void TForm9::Button12Click() { Form16->show(); }

void TForm9::Button13Click() {
    // "-" lowers the level down to 0. The new level stays in Form1 and is used again at the next
    // construction.
    if (Form1->Form9SizeSteps > 0) applySizeLevel(--Form1->Form9SizeSteps);
}

void TForm9::Button14Click() {
    // "+" raises the level only while it is 1 or less, so the buttons never take it past 2.
    if (Form1->Form9SizeSteps <= 1) applySizeLevel(++Form1->Form9SizeSteps);
}

void TForm9::RadioButton1Click() {
    // Both buttons are set explicitly, so exactly one of the two stays checked.
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
}

void TForm9::RadioButton2Click() {
    RadioButton2->setChecked(true);
    RadioButton1->setChecked(false);
}

void TForm9::ComboBox1Change() {
    // When choiceValue yields nothing, both the setting and its stored index stay as they were.
    // The same holds for the step and accuracy lists.
    if (auto v = platform::choiceValue(scan::dampingChoices(), ComboBox1->ItemIndex())) {
        Form1->ScanDampingMs = *v;
        Form1->ScanDampingIndex = ComboBox1->ItemIndex();
    }
}

void TForm9::ComboBox2Change() {
    if (auto v = platform::choiceValue(scan::stepChoices(), ComboBox2->ItemIndex())) {
        Form1->ScanStep = *v;
        Form1->ScanStepIndex = ComboBox2->ItemIndex();
    }
}

void TForm9::ComboBox5Change() {
    if (auto v = platform::choiceValue(scan::accuracyChoices(), ComboBox5->ItemIndex())) {
        Form1->ScanAccuracy = *v;
        Form1->ScanAccuracyIndex = ComboBox5->ItemIndex();
    }
}

void TForm9::ComboBox3Change() {
    // Only ScanEndAction is updated; nothing is stored in Form1, so each new window starts again
    // at index 2.
    if (auto v = platform::choiceValue(scan::endActionChoices(), ComboBox3->ItemIndex())) ScanEndAction = *v;
}

void TForm9::ComboBox4Change() {
    // "YES" moves the axis label 40 to the left for its longer text, and warns that high
    // elevations widen the azimuth span.
    if (ComboBox4->ItemIndex() == 1) {
        AzimuthCorrectionOn = 1;
        setDesignGeometry(Label23, designGeometry(Label23).translated(-40, 0));
        Label23->setText(QStringLiteral("Azimuth ( corrected )"));
        platform::dialogs().message(QStringLiteral("WARNING : watch carefully the total azimuth span as at \n"
                                                   "                      high elevations the rotation may become "
                                                   "too big"));
    } else {
        AzimuthCorrectionOn = 0;
        Label23->setText(QStringLiteral("Azimuth"));
    }
}

// Only the index is kept; GO multiplies it by 10 to get degrees.
void TForm9::ComboBox6Change() { Form1->ScanAzMinIndex = ComboBox6->ItemIndex(); }

void TForm9::ComboBox7Change() {
    const int index = ComboBox7->ItemIndex();
    // The maximum must be strictly above the minimum. For example, with the minimum at 10 (index
    // 1), picking index 1 gives the "equal" message and puts back the stored maximum index.
    if (index < ComboBox6->ItemIndex() || index == ComboBox6->ItemIndex()) {
        platform::dialogs().message(index < ComboBox6->ItemIndex()
                                        ? QStringLiteral("Error : Max  azimuth cannot be higher than Min Azimuth")
                                        : QStringLiteral("Error : Max  azimuth cannot equal to Min Azimuth"));
        ComboBox7->setItemIndex(Form1->ScanAzMaxIndex);
        return;
    }
    Form1->ScanAzMaxIndex = index;
}

void TForm9::ComboBox8Change() { Form1->ScanElMinIndex = ComboBox8->ItemIndex(); }

void TForm9::ComboBox9Change() {
    const int index = ComboBox9->ItemIndex();
    // Same rule as the azimuth maximum: equal or lower is refused and the stored index is
    // restored.
    if (index < ComboBox8->ItemIndex() || index == ComboBox8->ItemIndex()) {
        platform::dialogs().message(index < ComboBox8->ItemIndex()
                                        ? QStringLiteral("ERROR : Max  elevation must be greater than min elevation")
                                        : QStringLiteral("ERROR : Max  elevation cannot be equal to min elevation"));
        ComboBox9->setItemIndex(Form1->ScanElMaxIndex);
        return;
    }
    Form1->ScanElMaxIndex = index;
}

platform::TEdit* TForm9::cellOf(int spiralIndex) const {
    // Spiral gives each point's grid offsets from the start.
    const scan::SpiralPoint p = scan::Spiral[static_cast<size_t>(spiralIndex)];
    // The row is 2 minus the elevation offset, so higher elevations sit in upper rows. For
    // example, offsets (az 1, el 2) give row 0, column 3, which is cell 3.
    return Cells[static_cast<size_t>((2 - p.elevation) * 5 + (p.azimuth + 2))];
}

void TForm9::showPointNumbers() {
    // Each cell shows its scan order, from 1 to PointCount, until a reading replaces it.
    for (int i = 0; i < scan::PointCount; ++i) cellOf(i)->setText(QString::number(i + 1));
}

void TForm9::clearCells() {
    for (platform::TEdit* cell : Cells) cell->clear();
}

void TForm9::enableLists(bool all, bool on) {
    // Damping, step and end action follow the flag on every call. Correction, accuracy and the
    // four limit lists follow it only when all is true.
    for (platform::TComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->setEnabled(on);
    if (all)
        for (platform::TComboBox* c : {ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9})
            c->setEnabled(on);
}

void TForm9::Button8Click() {
    // "Initialize": the grid goes back to point numbers, the results are cleared, and "Manual",
    // "STOP" and "Save readings" are disabled until a scan enables them.
    showPointNumbers();
    for (platform::TEdit* e : {Edit3, Edit4, Edit6, Edit7, Edit10, Edit11}) e->clear();
    Button1->setEnabled(false);
    Button10->setEnabled(false);
    Button5->setEnabled(false);
}

// Two read-backs of one axis, a quarter second apart, until they agree: the
// rotator is at rest. A rotator that never comes to rest ends GO.
void TForm9::settle(bool elevation) {
    // Each try costs about 700 ms: two queries of 200 ms, two waits of 50 ms and one of 200 ms.
    // Twenty tries therefore wait about 14 s before giving up. The two readings are compared as
    // floats parsed from the first 10 characters.
    for (int tries = 0; tries < MaxSettleTries; ++tries) {
        elevation ? Button4Click() : Button3Click();
        platform::BusyDelay(50);
        const float a = static_cast<float>(readBackNumber(ReadBacks.text(elevation)));
        platform::BusyDelay(200);
        elevation ? Button4Click() : Button3Click();
        platform::BusyDelay(50);
        const float b = static_cast<float>(readBackNumber(ReadBacks.text(elevation)));
        if (a == b) return;
    }
    throw platform::Exception("Sarvenholt Error:\nThe rotator does not come to rest; the scan was not started.");
}

void TForm9::endPreviousWorker() {
    // A running worker is detached and given 5 s. If it is still running, it is moved into park_,
    // so that it is not destroyed while it runs. A finished worker is simply released.
    if (!worker_) return;
    if (!worker_->Finished()) {
        worker_->Detach();
        if (!worker_->WaitFor(5000)) {
            park_.Keep(std::move(worker_));
            return;
        }
    }
    worker_.reset();
}

void TForm9::Button9Click() {
    try {
        settle(false);
        settle(true);
    } catch (const platform::EConvertError&) {
        throw;
    } catch (const platform::Exception& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
        return;
    }
    // The grid and results are reset before the measurement check and the new run.
    Button8Click();
    // A measurement that is not running is started too, so no scan takes one
    // stale reading 25 times.
    if (Form6->PlotFreshForScan == 0 || Form1->NoisePlotRunning != 1) {
        Form1->Button3Click();
        Form1->Button1Click();
    }
    // The abort flag is cleared before the worker starts, because the worker watches this same
    // flag.
    Form1->AbortScan = 0;
    ScanStartStamp = platform::noiseMapStamp(platform::localNow());
    for (platform::TEdit* e : {Edit46, Edit47, Edit48}) e->clear();
    enableLists(true, false);
    Button1Click();
    Button1Click();

    // The start position comes from the read-backs that settle has just found to agree. The limits
    // are list indices times 10.
    scan::ScanSettings s;
    s.startAzimuthDeg = readBackNumber(ReadBacks.text(false));
    s.startElevationDeg = readBackNumber(ReadBacks.text(true));
    s.stepDeg = Form1->ScanStep.load();
    s.accuracyDeg = Form1->ScanAccuracy.load();
    s.dampingMs = Form1->ScanDampingMs.load();
    s.azimuthCorrection = AzimuthCorrectionOn == 1;
    s.endAction = static_cast<scan::EndAction>(ScanEndAction);
    s.noiseDump = RadioButton1->isChecked();
    s.azimuthMinDeg = Form1->ScanAzMinIndex * 10;
    s.azimuthMaxDeg = Form1->ScanAzMaxIndex * 10;
    // checkScanStart returns a refusal text when the settings cannot start a scan; the text is
    // shown and no worker starts.
    if (auto refusal = scan::checkScanStart(s)) {
        platform::dialogs().message(*refusal);
        return;
    }

    OnOffBut3->setOn(false);
    clearCells();
    for (platform::TEdit* e : {Edit3, Edit4, Edit6, Edit7, Edit10, Edit11}) e->clear();
    Button5->setEnabled(false);

    // Axis labels: the grid's azimuths (corrected at the start elevation) and elevations.
    const double azStep =
        s.azimuthCorrection ? scan::correctedAzimuthStepDeg(s.stepDeg, s.startElevationDeg).value_or(0) : s.stepDeg;
    // Example without correction, start 180/45 and step 2: azimuth labels 176, 178, 180, 182, 184,
    // and elevation labels 49, 47, 45, 43, 41 from top to bottom, matching cellOf's rows. With
    // correction, a step that correctedAzimuthStepDeg cannot give becomes 0, so every azimuth
    // label shows the start azimuth.
    for (int m = -2; m <= 2; ++m) {
        const double az = s.startAzimuthDeg + m * azStep;
        const double el = s.startElevationDeg - m * s.stepDeg;
        AzimuthLabels[static_cast<size_t>(m + 2)]->setText(s.azimuthCorrection ? fmt("000.0", az) : general(az));
        ElevationLabels[static_cast<size_t>(m + 2)]->setText(s.azimuthCorrection ? fmt("00.0", el) : general(el));
    }
    Button10->setEnabled(true);
    Button9->setEnabled(false);
    ScanStartTime = platform::localNow();
    Edit46->setText(ScanStartTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));

    // Any earlier worker is ended or parked before worker_ is replaced.
    endPreviousWorker();
    LastSettings = s;
    // The point callback sets this to index+2. After the last point, index PointCount-1, it is
    // PointCount+1, which is how stopOrAbort recognises a completed scan.
    ScanPointsDone = 1;
    Edit3->setText(general(s.startAzimuthDeg));
    Edit4->setText(general(s.startElevationDeg));
    // The worker gets the link, the read-backs, the current noise reading, the abort flag, the
    // view callbacks and a post on the same guarded mailbox.
    worker_ = std::make_unique<scan::TRotorRotate>(
        s, scan::ScanInputs{*Rotator, ReadBacks, CurrentNoiseReading, Form1->AbortScan}, view(),
        platform::guardedPost(RotatorMailbox));
    worker_->Start();
}

scan::ScanView TForm9::view() {
    scan::ScanView v;
    // The status texts drive the indicator lamps. "Moving Elevation" turns off the point and
    // elevation lamps, and "Moving Azimuth" turns off the azimuth lamp. The first "Damping" of a
    // point turns the elevation lamp back on, and the second turns the azimuth lamp back on.
    v.status = [this](const QString& text) {
        if (text == QStringLiteral("Moving Elevation")) {
            OnOffBut3->setOn(false);
            OnOffBut2->setOn(false);
        }
        if (text == QStringLiteral("Moving Azimuth")) OnOffBut1->setOn(false);
        if (text == QStringLiteral("Damping")) {
            // The second damping of a point follows the azimuth move.
            if (!OnOffBut2->On()) OnOffBut2->setOn(true);
            else if (!OnOffBut1->On()) OnOffBut1->setOn(true);
        }
        Label7->setText(text);
        Label7->repaint();
    };
    // Only the axes that are given are updated; the other axis keeps its text.
    v.target = [this](std::optional<double> az, std::optional<double> el) {
        if (az) Edit44->setText(fmt("###.0", *az));
        if (el) Edit45->setText(fmt("###.0", *el));
    };
    v.pollCount = [this](int count) {
        Edit42->setText(QString::number(count));
        // The count is shown in full in Edit42, but the bar is capped at 20.
        ProgressBar1->setValue(std::min(count, 20));
    };
    v.pointNumber = [this](int n) { Label29->setText(QString::number(n)); };
    // A reading turns the point lamp on, replaces the cell's point number with the dB value, and
    // advances ScanPointsDone.
    v.point = [this](int index, double db) {
        OnOffBut3->setOn(true);
        cellOf(index)->setText(fmt("0.00", db));
        ScanPointsDone = index + 2;
    };
    v.clearPoints = [this] { showPointNumbers(); };
    // A missing rotator aborts the scan and stops both the rotator and the measurement. GO is left
    // disabled, only the first three lists come back, and the window closes.
    v.rotatorMissing = [this] {
        Form1->AbortScan = 1;
        Button1Click();
        Form1->Button3Click();
        Edit44->clear();
        Edit45->clear();
        Rotator->Stop();
        Button9->setEnabled(false);
        Button11->setEnabled(true);
        if (worker_) worker_->Close();
        enableLists(false, true);
        Label7->setText(QStringLiteral("Idle"));
        Label7->repaint();
        Close();
    };
    v.finished = [this](const scan::ScanResult& r) { showResults(r); };
    return v;
}

void TForm9::showResults(const scan::ScanResult& r) {
    LastResult = r;
    // The worker's count replaces the one kept by the point callback.
    ScanPointsDone = r.pointsDone;
    Edit3->setText(fmt("###.#", r.centreAzimuthDeg));
    Edit4->setText(fmt("###.#", r.centreElevationDeg));
    Edit6->setText(fmt("###.#", r.maxNoiseAzimuthDeg));
    Edit7->setText(fmt("###.#", r.maxNoiseElevationDeg));
    Edit10->setText(fmt("0.0", r.maxNoiseAzimuthDeg - r.centreAzimuthDeg));
    Edit11->setText(fmt("0.0", r.maxNoiseElevationDeg - r.centreElevationDeg));
    ScanEndTime = platform::localNow();
    const qint64 seconds = ScanStartTime.secsTo(ScanEndTime);
    // Shown as mm:ss, with minutes modulo 60. For example, 3725 s gives 62 % 60 = 2 minutes and 5
    // seconds, shown as "02:05".
    Edit48->setText(QStringLiteral("%1:%2")
                        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    Edit46->setText(ScanStartTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    Edit47->setText(ScanEndTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    Label29->clear();
    Edit44->clear();
    Edit45->clear();
    Button9->setEnabled(true);
    Button11->setEnabled(false);
    Button5->setEnabled(true);
    ScanEndStamp = platform::noiseMapStamp(ScanEndTime);
    enableLists(true, true);
    ProgressBar1->setValue(0);
    // Form1's four stop flags are cleared so the next run starts with none raised.
    for (station::Flag* f : {&Form1->StopRequest, &Form1->StopCapture, &Form1->StopPlot, &Form1->StopTimeMarker})
        *f = 0;
    // The results are shown first; a failure text then follows as a message.
    if (!r.failure.isEmpty()) platform::dialogs().message(r.failure);
}

void TForm9::stopOrAbort(bool abort) {
    // Setting the abort flag stops the worker. An abort also waits 200 ms before the rotator and
    // the measurement are stopped.
    Form1->AbortScan = 1;
    if (abort) platform::BusyDelay(200);
    Button1Click();
    Form1->Button3Click();
    Label29->clear();
    for (platform::TOnOffBut* led : {OnOffBut1, OnOffBut2, OnOffBut3}) led->setOn(true);
    // An abort re-enables every list, while "STOP" re-enables only damping, step and end action.
    enableLists(abort, true);
    Label7->setText(QStringLiteral("Idle"));
    Label7->repaint();
    // Only a completed scan (see ScanPointsDone) carries out the chosen end action; a scan cut
    // short just stops the rotator.
    if (ScanPointsDone > scan::PointCount) {
        switch (static_cast<scan::EndAction>(ScanEndAction)) {
        case scan::EndAction::Track: Button2Click(); break;
        case scan::EndAction::ReturnToStart:
            Rotator->Send(station::rotator::AzimuthCommand(general(LastSettings.startAzimuthDeg)));
            Rotator->Send(station::rotator::ElevationCommand(general(LastSettings.startElevationDeg)));
            break;
        case scan::EndAction::Stop: Rotator->Stop(); break;
        }
    } else {
        Rotator->Stop();
        platform::BusyDelay(200);
    }
    Button9->setEnabled(true);
    Button11->setEnabled(true);
    clearCells();
    Button5->setEnabled(false);
    Edit44->clear();
    Edit45->clear();
    // Cleared so that the next GO starts the measurement again, by the test GO makes before it
    // starts.
    Form6->PlotFreshForScan = 0;
}

void TForm9::Button10Click() { stopOrAbort(false); }
void TForm9::SpeedButton1Click() { stopOrAbort(true); }

void TForm9::Button5Click() {
    // Form1's handler runs first, then the measurement settings are read for the file.
    Form1->Button9Click();
    const station::MeasurementSettings m = Form1->measurementSettings();
    scan::ScanFileInputs in;
    // The object name is converted to the local 8-bit encoding for the file.
    in.label = Edit1->text().toLocal8Bit().toStdString();
    in.startStamp = ScanStartStamp;
    in.endStamp = ScanEndStamp;
    in.loText = m.loText;
    in.azimuthCorrection = LastSettings.azimuthCorrection;
    in.stepDeg = Form1->ScanStep.load();
    in.centerFrequencyHz = m.centerFrequencyHz;
    in.gainSliderPosition = m.gainPosition;
    in.sampleRateHz = m.sampleRate;
    ScanFileLabel = in.label;
    try {
        // The file goes to Form1's selected folder. On a failure the message is shown and GO is
        // left as it was; on success the file lists refresh.
        ScanFileName = scan::saveScanFile(Form1->DirectoryListBox1->Directory().toStdString(), LastResult, in);
    } catch (const platform::Exception& e) {
        platform::dialogs().message(QString::fromStdString(e.what()));
        return;
    }
    Form1->RefreshFileLists();
    Button9->setEnabled(true);
}

void TForm9::Button6Click() {
    // Starts the external 3D viewer through Form1.
    Form1->StartOutsideProgram(QStringLiteral("gridvane.exe"),
                               QStringLiteral("The outside 3D viewer gridvane.exe (a Windows program, not part of "
                                              "this station)"));
}

// The steps shared by "Close" and the close handler: the rotator stops, a
// running scan moves it no more, the window and the main window go back to
// idle, the link goes off.
void TForm9::returnToIdle() {
    Button1Click();
    Edit44->clear();
    Edit45->clear();
    Rotator->Stop();
    Button9->setEnabled(true);
    Button11->setEnabled(true);
    if (worker_) worker_->Close();
    enableLists(true, true);
    Label7->setText(QStringLiteral("Idle"));
    Label7->repaint();
    // The 3D plot is enabled only when the sky explorer is not open and PstRotator is active.
    Form6->Enable3DPlot(Form1->SkyExplorerOpen != 1 && Form19->PstRotatorActive == 1);
    // The link is switched off last, after the stop and idle steps above have been sent.
    Rotator->Switch(false);
    Form1->ScanWindowClosed();
}

void TForm9::Button7Click() {
    returnToIdle();
    Close();
}

void TForm9::FormClose() { returnToIdle(); }
