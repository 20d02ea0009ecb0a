/*
 * Runs the tone generator window: it builds the buttons and four choice lists, keeps the pitch
 * mapping in Form1's ToneLowHz, ToneHighHz, ToneSteps and ToneRange, and recomputes ToneHzPerStep
 * after any of them changes. Start opens the audio output and starts the ToneOutput's audio
 * thread, then shows the pitch read-out; Stop ends the thread and closes the device. Device
 * failures on the audio thread come back to the UI thread as a queued message through the window's
 * mailbox. PrepareToneLists fills the lists and selects the defaults, which the change handlers
 * then read back by index.
 */
#include "Unit100.h"

#include "platform/core/AudioOutput.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Guard.h"
#include "station/core/Unit1.h"
#include "station/measurement/ToneGenerator.h"
#include "station/measurement/ToneOutput.h"

#include <QPushButton>

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so a newer window's registration is not wiped.
TForm100* Form100 = nullptr;


TForm100::TForm100(QWidget* owner) : platform::TForm(QStringLiteral("TForm100"), owner) {
    Form100 = this;
    setCaption(QStringLiteral("Tone Generator"));
    centreOnFirstShow();
    buildControls();
    // Tone off: no thread, device closed, read-out hidden.
    showReadout(false);
    // The tone output is handed Form1's ToneFrequency, the same field BtnStartClick sets to the
    // start pitch before opening the device.
    Tone = std::make_unique<station::ToneOutput>(Form1->ToneFrequency, platform::makeAudioOutput());
    // The audio thread must not wait for the UI thread (a stop may be
    // waiting for it), so its report is queued.
    Tone->OnDeviceFailure = [this, ui = platform::UiCaller(platform::guardedPost(mailbox_))](
                                const std::string& error) { ui.Queue([this, error] { reportDeviceFailure(error); }); };
}

TForm100::~TForm100() {
    Tone.reset(); // ends the audio thread before the window goes
    if (Form100 == this) Form100 = nullptr;
}

void TForm100::buildControls() {
    // One row per choice on the right, the tone buttons on the left, "Close"
    // across the bottom.
    setDesignClientSize(336, 214);
    BtnStart = button(QStringLiteral("Start tone"), 8, 8, 80, 30);
    BtnStop = button(QStringLiteral("Stop tone"), 8, 44, 80, 30);
    Button1 = button(QStringLiteral("Reset"), 8, 80, 80, 30);

    Label1 = label(QStringLiteral("Lowest tone frequency"), 96, 12);
    ComboBox1 = combo(226, 8, 72, 21);
    Label10 = label(QStringLiteral("Hz"), 304, 12);
    Label2 = label(QStringLiteral("Highest tone frequency"), 96, 44);
    ComboBox2 = combo(226, 40, 72, 21);
    Label11 = label(QStringLiteral("Hz"), 304, 44);
    Label13 = label(QStringLiteral("Range"), 96, 76);
    ComboBox4 = combo(226, 72, 72, 21);
    Label14 = label(QStringLiteral("#"), 304, 76);
    Label9 = label(QStringLiteral("Current tone frequency"), 96, 108);
    Edit1 = edit(QString(), 226, 104, 72, 21);
    // Disabled so the pitch cannot be typed in; only pitchReadout_ writes it, formatted with the
    // "####" pattern.
    Edit1->setEnabled(false);
    pitchReadout_ = new platform::ReadoutWhenShown(
        Edit1, [](double hz) { return QString::fromStdString(platform::FormatFloat("####", hz)); });
    Label12 = label(QStringLiteral("Hz"), 304, 108);
    Label3 = label(QStringLiteral("Tone steps"), 96, 140);
    ComboBox3 = combo(226, 136, 72, 21);

    Button3 = button(QStringLiteral("Close"), 8, 168, 320, 38);

    using platform::onClick;
    onClick(BtnStart, [this] { BtnStartClick(); });
    onClick(BtnStop, [this] { BtnStopClick(); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button3, [this] { Button3Click(); });
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox2->OnChange = [this] { ComboBox2Change(); };
    ComboBox3->OnChange = [this] { ComboBox3Change(); };
    ComboBox4->OnChange = [this] { ComboBox4Change(); };
}

void TForm100::OpenWithoutReadout() {
    showReadout(false);
    show();
}

void TForm100::showReadout(bool on) {
    Label9->setVisible(on);
    Label12->setVisible(on);
    Edit1->setVisible(on);
}

void TForm100::BtnStartClick() {
    // The start pitch is worked out from the previous pitch and the current low and high limits
    // before the device is opened.
    Form1->ToneFrequency = station::ToneStartFrequency(Form1->ToneFrequency, Form1->ToneLowHz, Form1->ToneHighHz);
    std::string error;
    // A device that fails to open only brings up the message; the audio thread is still started,
    // and the read-out is shown only if StartAudioThread reports success.
    if (!Tone->OpenToneOutput(error)) {
        platform::dialogs().message(
            QStringLiteral("No sound: the audio output could not be opened (%1).\n"
                           "The station goes on without the tone; \"Start tone\" tries again.")
                .arg(QString::fromStdString(error)));
    }
    if (!Tone->StartAudioThread()) return;
    showReadout(true);
}

void TForm100::BtnStopClick() {
    // The read-out is hidden only when StopAudioThread reports that it stopped the thread; the
    // device is closed afterwards in either case.
    if (Tone->StopAudioThread()) showReadout(false);
    Tone->CloseToneOutput();
}

void TForm100::reportDeviceFailure(const std::string& error) {
    platform::dialogs().message(QStringLiteral("The audio output failed (%1).\n"
                                               "The tone has stopped; \"Start tone\" tries again.")
                                    .arg(QString::fromStdString(error)));
}

void TForm100::selectDefaults() {
    ComboBox1->setItemIndex(station::ToneLowDefaultIndex);
    ComboBox2->setItemIndex(station::ToneHighDefaultIndex);
    ComboBox3->setItemIndex(station::ToneStepsDefaultIndex);
    ComboBox4->setItemIndex(station::ToneRangeDefaultIndex);
}

void TForm100::setDefaultMapping() {
    // A default-constructed ToneMapping supplies the values; they are set directly rather than
    // read from the lists' selections.
    const station::ToneMapping d;
    Form1->ToneLowHz = d.lowHz;
    Form1->ToneHighHz = d.highHz;
    Form1->ToneSteps = d.steps;
    Form1->ToneRange = d.rangeDb;
    recomputeHzPerStep();
}

// Every change of a limit, the step count or the range ends here, so ToneHzPerStep always matches
// the four fields.
void TForm100::recomputeHzPerStep() {
    Form1->ToneHzPerStep =
        station::ToneHzPerStepFor(Form1->ToneLowHz, Form1->ToneHighHz, Form1->ToneSteps, Form1->ToneRange);
}

// setDefaultMapping runs after the selections, so the mapping ends at the ToneMapping defaults
// whether or not setItemIndex fires the change handlers.
void TForm100::Button1Click() {
    selectDefaults();
    setDefaultMapping();
}

void TForm100::Button3Click() { Close(); }

void TForm100::ComboBox1Change() {
    // The selected index is mapped to a frequency by the station tables rather than by parsing the
    // list text.
    Form1->ToneLowHz = station::ToneLowHzAt(ComboBox1->ItemIndex());
    recomputeHzPerStep();
}

void TForm100::ComboBox2Change() {
    Form1->ToneHighHz = station::ToneHighHzAt(ComboBox2->ItemIndex());
    recomputeHzPerStep();
}

void TForm100::ComboBox3Change() {
    Form1->ToneSteps = station::ToneStepsAt(ComboBox3->ItemIndex());
    recomputeHzPerStep();
}

void TForm100::ComboBox4Change() {
    Form1->ToneRange = station::ToneRangeAt(ComboBox4->ItemIndex());
    recomputeHzPerStep();
}

void TForm100::PrepareToneLists() {
    platform::fillCombo(ComboBox1, station::ToneLowChoices());
    platform::fillCombo(ComboBox2, station::ToneHighChoices());
    platform::fillCombo(ComboBox3, station::ToneStepChoices());
    platform::fillCombo(ComboBox4, station::ToneRangeChoices());
    selectDefaults();
    setDefaultMapping();
}

void TForm100::ShowToneFrequency(float hz, bool atLimit) {
    pitchReadout_->show(hz, atLimit);
}
