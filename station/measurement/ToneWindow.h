#pragma once
// The tone generator: starts and stops a tone whose pitch follows the newest
// real-time reading, and chooses how readings map to pitch. The tone itself
// is played by the tone output's audio thread.
#include "platform/core/UiMailbox.h"
#include "platform/gui/Form.h"

#include <memory>
#include <string>

class QPushButton;
namespace platform {
class ReadoutWhenShown;
class TLabel;
class TEdit;
class TComboBox;
} // namespace platform
namespace station {
class ToneOutput;
}

class ToneWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit ToneWindow(QWidget* owner);
    ~ToneWindow() override;

    QPushButton* BtnStart;            // "Start tone"
    QPushButton* BtnStop;             // "Stop tone"
    QPushButton* resetButton;         // "Reset"
    QPushButton* closeButton;         // "Close"
    platform::TLabel *toneLowLabel, *toneLowUnitLabel;  // "Lowest tone frequency", "Hz"
    platform::TComboBox* toneLowCombo;
    platform::TLabel *toneHighLabel, *toneHighUnitLabel;  // "Highest tone frequency", "Hz"
    platform::TComboBox* toneHighCombo;
    platform::TLabel *toneRangeLabel, *toneRangeUnitLabel; // "Range", "#"
    platform::TComboBox* toneRangeCombo;
    platform::TLabel* toneStepLabel;            // "Tone steps"
    platform::TComboBox* toneStepCombo;
    platform::TLabel *currentPitchLabel, *currentPitchUnitLabel;  // "Current tone frequency", "Hz"
    platform::TEdit* currentPitchHzEdit;                          // current pitch

    void BtnStartClick();
    void BtnStopClick();
    void onResetClicked();
    void onCloseClicked();
    void onToneLowChanged();
    void onToneHighChanged();
    void onToneStepChanged();
    void onToneRangeChanged();

    // Measurement start: the four lists filled afresh with the defaults
    // selected, and the mapping set to them.
    void PrepareToneLists();
    // Opened from the plot window: the pitch read-out stays hidden until the
    // tone starts.
    void OpenWithoutReadout();
    // Each drawn reading (UI thread): the pitch read-out, in italics when
    // the pitch was held at a limit of the tone band.
    void ShowToneFrequency(float hz, bool atLimit);

    station::ToneOutput& toneOutput() { return *Tone; }

private:
    void buildControls();
    void selectDefaults();
    void setDefaultMapping();
    void recomputeHzPerStep();
    void showReadout(bool on);
    void reportDeviceFailure(const std::string& error);
    platform::ReadoutWhenShown* pitchReadout_ = nullptr; // currentPitchHzEdit's, owned by it

    platform::UiMailbox mailbox_; // the audio thread's reports; outlives Tone
    std::unique_ptr<station::ToneOutput> Tone;
};

extern ToneWindow* toneWindow;
