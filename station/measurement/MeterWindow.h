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

class MeterWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit MeterWindow(QWidget* owner);
    ~MeterWindow() override;

    platform::TMeter* needleMeter;
    QFrame* readoutFrame;
    platform::TLabel *realTimeCaptionLabel, *realTimeDeviationUnitLabel;  // "Real time ", "dB"
    platform::TEdit* realTimeDeviationEdit;                               // real-time deviation
    platform::TLabel *realTimeHoldLabel, *realTimeHoldUnitLabel;          // "Real time Max hold", "dB"
    platform::TEdit* realTimeHoldEdit;                                    // real-time hold
    platform::TLabel *smoothedCaptionLabel, *smoothedDeviationUnitLabel;  // "Smoothed", "dB"
    platform::TEdit* smoothedDeviationEdit;                               // smoothed deviation
    platform::TLabel *smoothedHoldLabel, *smoothedHoldUnitLabel;          // "Smoothed readings", "dB"
    platform::TEdit* smoothedHoldEdit;                                    // smoothed hold
    QPushButton* enlargeButton;                                           // "+"
    QPushButton* shrinkButton;                                            // "-"
    platform::TComboBox* scaleCombo;                                      // scale
    QPushButton* noiseUpButton;                                           // Noise "up"
    QPushButton* noiseDownButton;                                         // Noise "down"
    QPushButton* resetButton;                                             // "Reset"
    QPushButton* hideMeterButton;                                         // "Hide meter"
    QPushButton* saveSettingsButton;                                      // "Save settings"

    void onHideMeterClicked();
    void onEnlargeClicked();
    void onShrinkClicked();
    void onResetClicked();
    void onScaleChanged();
    void onNoiseUpClicked();
    void onNoiseDownClicked();
    void onSaveSettingsClicked();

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
    // a loaded measurement: no read-out at all, both needles at 0.
    void ClearReadings();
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

extern MeterWindow* meterWindow;
