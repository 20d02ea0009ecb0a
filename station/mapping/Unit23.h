#pragma once
// The noise horizon window: its state labels, step choice and rotator link.
#include "platform/core/UiMailbox.h"
#include "platform/gui/Form.h"
#include "station/sky/RotatorLink.h"

#include <array>
#include <memory>

class QPushButton;
class QProgressBar;
class QRadioButton;

namespace platform {
class TEdit;
class TLabel;
} // namespace platform

class TForm23 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm23(QWidget* owner);
    ~TForm23() override;

    platform::UiMailbox RotatorMailbox; // the link's answers; outlives Rotator
    std::unique_ptr<station::RotatorLink> Rotator;

    platform::TLabel* Label17; // "PstRotator not active : MAPPING DISABLED "
    platform::TLabel* Label18; // "PstRotator active : MAPPING ENABLED "
    QPushButton* Button9;      // "MAP"
    QPushButton* Button8;      // "Save readings"
    QProgressBar* ProgressBar1;
    QRadioButton* RadioButton1; // step "1"
    QRadioButton* RadioButton2; // "2"
    QRadioButton* RadioButton3; // "3"
    QRadioButton* RadioButton4; // "4"
    QRadioButton* RadioButton5; // "5"
    QRadioButton* RadioButton6; // "10"
    platform::TEdit* Edit7;     // phase in progress
    platform::TEdit* Edit14;    // number of samples
    QPushButton* Button3;       // "AZ ?" (outside the visible area)
    QPushButton* Button13;      // "EL ?" (outside the visible area)

    int32_t NumberOfSamples = 0;

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    // For the main window's launcher: the state line and "MAP"/"Save
    // readings" as PstRotator's presence allows; the progress emptied; the
    // step's button checked (a step off the list checks none); the phase line.
    void ShowRotatorPresence(bool active);
    void ResetProgress();
    void ShowStep(float stepDeg);
    void ShowPhase(const QString& text);

    void Button3Click();  // azimuth query
    void Button13Click(); // elevation query

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void setStep(float stepDeg);
    void countSamples();
};

extern TForm23* Form23;
