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

class TForm100 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm100(QWidget* owner);
    ~TForm100() override;

    QPushButton* BtnStart;         // "Start tone"
    QPushButton* BtnStop;          // "Stop tone"
    QPushButton* Button1;          // "Reset"
    QPushButton* Button3;          // "Close"
    platform::TLabel *Label1, *Label10;  // "Lowest tone frequency", "Hz"
    platform::TComboBox* ComboBox1;
    platform::TLabel *Label2, *Label11;  // "Highest tone frequency", "Hz"
    platform::TComboBox* ComboBox2;
    platform::TLabel *Label13, *Label14; // "Range", "#"
    platform::TComboBox* ComboBox4;
    platform::TLabel* Label3;            // "Tone steps"
    platform::TComboBox* ComboBox3;
    platform::TLabel *Label9, *Label12;  // "Current tone frequency", "Hz"
    platform::TEdit* Edit1;              // current pitch

    void BtnStartClick();
    void BtnStopClick();
    void Button1Click();
    void Button3Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();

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
    platform::ReadoutWhenShown* pitchReadout_ = nullptr; // Edit1's, owned by it

    platform::UiMailbox mailbox_; // the audio thread's reports; outlives Tone
    std::unique_ptr<station::ToneOutput> Tone;
};

extern TForm100* Form100;
