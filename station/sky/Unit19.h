#pragma once
// The sky explorer window: target choice and rotator read-back, with its
// rotator link to PstRotator.
#include "platform/core/UiMailbox.h"
#include "platform/gui/Form.h"
#include "station/core/StationState.h"
#include "station/sky/RotatorLink.h"

#include <memory>

class QPushButton;
class QFrame;

namespace platform {
class TEdit;
class TLabel;
class TRadioGroup;
class TTimer;
} // namespace platform

class TForm19 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm19(QWidget* owner);
    ~TForm19() override;

    // 1 when the last presence check found PstRotator running; read by the
    // horizon window's listener thread too.
    station::Flag PstRotatorActive{0};

    // The rotator link's answers; outlives Rotator.
    platform::UiMailbox RotatorMailbox;
    // Rotator link: commands to PstRotator, its answers back.
    std::unique_ptr<station::RotatorLink> Rotator;

    platform::TTimer* Timer1; // automatic tracking

    platform::TRadioGroup* RadioGroup1; // "Targets"
    platform::TLabel* Label19;          // target name
    platform::TEdit* Edit11;            // target azimuth
    platform::TEdit* Edit12;            // target elevation
    platform::TEdit* Edit9;             // target declination
    platform::TEdit* Edit14;            // target right ascension
    platform::TEdit* Edit13;            // rotator azimuth read back
    platform::TEdit* Edit10;            // rotator elevation read back
    platform::TLabel* Label26;          // rotator state
    QFrame* Shape1;                     // state lamp
    QPushButton* Button3;               // "Track"
    QPushButton* Button4;               // "Stop"
    QPushButton* Button13;              // azimuth "+1"
    QPushButton* Button14;              // azimuth "-1"
    QPushButton* Button16;              // elevation "+1"
    QPushButton* Button15;              // elevation "-1"
    QPushButton* Button5;               // "Carica oggetti" (outside the visible area)
    QPushButton* Button9;               // "Pstrotatorcheck" (outside the visible area)

    // Opened from the main window: no target chosen, the rotator controls held
    // until one is, the rotator in manual mode; PstRotator looked for first.
    void OpenWithoutTarget();

    void Button4Click(); // "Stop"
    void Button5Click(); // object placement
    void Button9Click(); // PstRotator presence check
    // A position answer from PstRotator (UI thread).
    void ShowRotatorAnswer(const station::rotator::Answer& answer);

protected:
    void FormShow() override;
    void FormClose() override;
};

// Result of the last presence check.
extern uint8_t RotatorProgramFound;

extern TForm19* Form19;
