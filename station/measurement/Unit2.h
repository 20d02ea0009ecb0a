#pragma once
// The noise readings meter: two needles for the real-time and the smoothed
// deviation from the hold references, their read-outs and the two holds,
// the scale choice, the hold-mode buttons, size steps, hide and save.
#include "platform/gui/Form.h"

class QFrame;
class QPushButton;
namespace platform {
class TMeter;
class TLabel;
class TEdit;
class TComboBox;
} // namespace platform

class TForm2 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner);
    ~TForm2() override;

    platform::TMeter* Meter1;
    QFrame* Bevel1;
    platform::TLabel *Label3, *Label7;   // "Real time ", "dB"
    platform::TEdit* Edit4;              // real-time deviation
    platform::TLabel *Label12, *Label1;  // "Real time Max hold", "dB"
    platform::TEdit* Edit1;              // real-time hold
    platform::TLabel *Label4, *Label8;   // "Smoothed", "dB"
    platform::TEdit* Edit3;              // smoothed deviation
    platform::TLabel *Label5, *Label2;   // "Smoothed readings", "dB"
    platform::TEdit* Edit2;              // smoothed hold
    QPushButton* Button16;               // "+"
    QPushButton* Button17;               // "-"
    platform::TComboBox* ComboBox1;      // scale
    QPushButton* Button10;               // Noise "up"
    QPushButton* Button11;               // Noise "down"
    QPushButton* Button9;                // "Reset"
    QPushButton* Button1;                // "Hide meter"
    QPushButton* Button12;               // "Save settings"

    void Button1Click();
    void Button16Click();
    void Button17Click();
    void Button9Click();
    void ComboBox1Change();
    void Button10Click();
    void Button11Click();
    void Button12Click();

    // The scale at `scaleIndex` chosen and applied, and new hold references
    // asked for (the plot window's "Analog meter" with the saved scale).
    void PrepareAnalogMeter(int scaleIndex);

    // For the measurement (UI thread only):
    // start: range -40..40 dB and both limit watches off;
    void SetMeasurementStartRange();
    // each drawn reading: needles and deviation read-outs;
    void ShowDeviations(float realTimeDeviation, float smoothedDeviation);
    // each drawn reading while the holds are shown;
    void ShowHolds(float realTimeHold, float smoothedHold);
    // start of the measurement thread: the hold read-outs emptied.
    void ClearHolds();
    // the hold mode's buttons and captions: max hold or min hold.
    void ShowHoldMode(bool maxHold);

    // Steps of 75/100 by which the window is now smaller than designed.
    int shownSizeSteps() const { return shownSteps_; }

private:
    void buildControls();
    void applyScaleChoice();
    void setHoldButtonStyles(QPushButton* active, QPushButton* plain);
    int shownSteps_ = 0;
};

extern TForm2* Form2;
