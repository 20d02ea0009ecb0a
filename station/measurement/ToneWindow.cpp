/*
 * Provides the tone generator window: buttons start and stop the tone, and four lists set the
 * pitch mapping. The mapping is stored in mainWindow's Tone* fields, and every change recomputes
 * ToneHzPerStep from them. The window owns a ToneOutput bound to mainWindow->ToneFrequency. Start
 * picks a start pitch, opens the device and starts the audio thread; Stop joins the thread and
 * closes the device. Device failures come back from the audio thread as queued UI calls. The
 * global toneWindow points at the live window.
 */
#include "ToneWindow.h"

#include "platform/core/AudioOutput.h"
#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Guard.h"
#include "station/core/MainWindow.h"
#include "station/measurement/ToneGenerator.h"
#include "station/measurement/ToneOutput.h"

#include <QPushButton>

ToneWindow* toneWindow = nullptr;


ToneWindow::ToneWindow(QWidget* owner) : platform::TForm(QStringLiteral("ToneWindow"), owner) {
    // The global pointer is cleared by the destructor only while it still points here.
    toneWindow = this;
    setCaption(QStringLiteral("Tone Generator"));
    centreOnFirstShow();
    buildControls();
    // Tone off: no thread, device closed, read-out hidden.
    showReadout(false);
    Tone = std::make_unique<station::ToneOutput>(mainWindow->ToneFrequency, platform::makeAudioOutput());
    // The audio thread must not wait for the UI thread (a stop may be
    // waiting for it), so its report is queued.
    Tone->OnDeviceFailure = [this, ui = platform::UiCaller(platform::guardedPost(mailbox_))](
                                const std::string& error) { ui.Queue([this, error] { reportDeviceFailure(error); }); };
}

ToneWindow::~ToneWindow() {
    // Destroying ToneOutput joins the audio thread and closes the device while the window's
    // members still exist.
    Tone.reset(); // ends the audio thread before the window goes
    if (toneWindow == this) toneWindow = nullptr;
}

void ToneWindow::buildControls() {
    // One row per choice on the right, the tone buttons on the left, "Close"
    // across the bottom.
    setDesignClientSize(336, 214);
    BtnStart = button(QStringLiteral("Start tone"), 8, 8, 80, 30);
    BtnStop = button(QStringLiteral("Stop tone"), 8, 44, 80, 30);
    resetButton = button(QStringLiteral("Reset"), 8, 80, 80, 30);

    toneLowLabel = label(QStringLiteral("Lowest tone frequency"), 96, 12);
    toneLowCombo = combo(226, 8, 72, 21);
    toneLowUnitLabel = label(QStringLiteral("Hz"), 304, 12);
    toneHighLabel = label(QStringLiteral("Highest tone frequency"), 96, 44);
    toneHighCombo = combo(226, 40, 72, 21);
    toneHighUnitLabel = label(QStringLiteral("Hz"), 304, 44);
    toneRangeLabel = label(QStringLiteral("Range"), 96, 76);
    toneRangeCombo = combo(226, 72, 72, 21);
    toneRangeUnitLabel = label(QStringLiteral("#"), 304, 76);
    currentPitchLabel = label(QStringLiteral("Current tone frequency"), 96, 108);
    currentPitchHzEdit = edit(QString(), 226, 104, 72, 21);
    // The edit is read-only: it only shows the pitch.
    currentPitchHzEdit->setEnabled(false);
    pitchReadout_ = new platform::ReadoutWhenShown(
        currentPitchHzEdit, [](double hz) { return QString::fromStdString(platform::FormatFloat("####", hz)); });
    currentPitchUnitLabel = label(QStringLiteral("Hz"), 304, 108);
    toneStepLabel = label(QStringLiteral("Tone steps"), 96, 140);
    toneStepCombo = combo(226, 136, 72, 21);

    closeButton = button(QStringLiteral("Close"), 8, 168, 320, 38);

    using platform::onClick;
    onClick(BtnStart, [this] { BtnStartClick(); });
    onClick(BtnStop, [this] { BtnStopClick(); });
    onClick(resetButton, [this] { onResetClicked(); });
    onClick(closeButton, [this] { onCloseClicked(); });
    toneLowCombo->OnChange = [this] { onToneLowChanged(); };
    toneHighCombo->OnChange = [this] { onToneHighChanged(); };
    toneStepCombo->OnChange = [this] { onToneStepChanged(); };
    toneRangeCombo->OnChange = [this] { onToneRangeChanged(); };
}

void ToneWindow::OpenWithoutReadout() {
    showReadout(false);
    show();
}

void ToneWindow::showReadout(bool on) {
    currentPitchLabel->setVisible(on);
    currentPitchUnitLabel->setVisible(on);
    currentPitchHzEdit->setVisible(on);
}

void ToneWindow::BtnStartClick() {
    // The start pitch replaces only a pitch that is not above 0. With the defaults this gives 2450
    // Hz.
    mainWindow->ToneFrequency = station::ToneStartFrequency(mainWindow->ToneFrequency, mainWindow->ToneLowHz, mainWindow->ToneHighHz);
    std::string error;
    // A failed open is reported, but the audio thread still starts. It idles every 10 ms while no
    // device is open, and a later "Start tone" retries the open.
    if (!Tone->OpenToneOutput(error)) {
        platform::dialogs().message(
            QStringLiteral("No sound: the audio output could not be opened (%1).\n"
                           "The station goes on without the tone; \"Start tone\" tries again.")
                .arg(QString::fromStdString(error)));
    }
    // A second "Start tone" finds the thread already running. The read-out is then already visible
    // from the first start.
    if (!Tone->StartAudioThread()) return;
    showReadout(true);
}

void ToneWindow::BtnStopClick() {
    // The thread is joined before the device is closed, the order the device rules require.
    if (Tone->StopAudioThread()) showReadout(false);
    Tone->CloseToneOutput();
}

void ToneWindow::reportDeviceFailure(const std::string& error) {
    platform::dialogs().message(QStringLiteral("The audio output failed (%1).\n"
                                               "The tone has stopped; \"Start tone\" tries again.")
                                    .arg(QString::fromStdString(error)));
}

// These indices match the ToneMapping defaults: 100 Hz, 5000 Hz, 80 steps and 45.
void ToneWindow::selectDefaults() {
    toneLowCombo->setItemIndex(station::ToneLowDefaultIndex);
    toneHighCombo->setItemIndex(station::ToneHighDefaultIndex);
    toneStepCombo->setItemIndex(station::ToneStepsDefaultIndex);
    toneRangeCombo->setItemIndex(station::ToneRangeDefaultIndex);
}

void ToneWindow::setDefaultMapping() {
    // The defaults are written directly rather than read back from the lists, so they do not
    // depend on whether setItemIndex fires OnChange.
    const station::ToneMapping d;
    mainWindow->ToneLowHz = d.lowHz;
    mainWindow->ToneHighHz = d.highHz;
    mainWindow->ToneSteps = d.steps;
    mainWindow->ToneRange = d.rangeDb;
    recomputeHzPerStep();
}

void ToneWindow::recomputeHzPerStep() {
    // This recomputes after each single change. With the defaults it gives 108 Hz per dB.
    mainWindow->ToneHzPerStep =
        station::ToneHzPerStepFor(mainWindow->ToneLowHz, mainWindow->ToneHighHz, mainWindow->ToneSteps, mainWindow->ToneRange);
}

void ToneWindow::onResetClicked() {
    selectDefaults();
    setDefaultMapping();
}

void ToneWindow::onCloseClicked() { Close(); }

void ToneWindow::onToneLowChanged() {
    // An index that yields no value stores 0 through ToneLowHzAt.
    mainWindow->ToneLowHz = station::ToneLowHzAt(toneLowCombo->ItemIndex());
    recomputeHzPerStep();
}

void ToneWindow::onToneHighChanged() {
    mainWindow->ToneHighHz = station::ToneHighHzAt(toneHighCombo->ItemIndex());
    recomputeHzPerStep();
}

void ToneWindow::onToneStepChanged() {
    mainWindow->ToneSteps = station::ToneStepsAt(toneStepCombo->ItemIndex());
    recomputeHzPerStep();
}

void ToneWindow::onToneRangeChanged() {
    // A range of 0 makes the recomputed Hz per step 0.
    mainWindow->ToneRange = station::ToneRangeAt(toneRangeCombo->ItemIndex());
    recomputeHzPerStep();
}

void ToneWindow::PrepareToneLists() {
    // The lists are filled before selectDefaults so that the default indices exist.
    platform::fillCombo(toneLowCombo, station::ToneLowChoices());
    platform::fillCombo(toneHighCombo, station::ToneHighChoices());
    platform::fillCombo(toneStepCombo, station::ToneStepChoices());
    platform::fillCombo(toneRangeCombo, station::ToneRangeChoices());
    selectDefaults();
    setDefaultMapping();
}

void ToneWindow::ShowToneFrequency(float hz, bool atLimit) {
    // atLimit is passed on with the pitch so the read-out can show that the limit was applied.
    pitchReadout_->show(hz, atLimit);
}
