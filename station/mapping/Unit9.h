#pragma once
// The 3D scan window: its rotator link, position read-backs, status and the
// close path that returns the rotator and the main window to idle.
#include "platform/core/UiMailbox.h"
#include "platform/gui/Form.h"
#include "station/sky/RotatorLink.h"

#include <atomic>
#include <memory>

class QPushButton;
class QRadioButton;

namespace platform {
class TEdit;
class TLabel;
} // namespace platform

class TForm9 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm9(QWidget* owner);
    ~TForm9() override;

    // The latest real-time noise reading in dB: the measurement writes it at
    // every plotted point, the scan worker reads it.
    std::atomic<float> CurrentNoiseReading{0};

    platform::UiMailbox RotatorMailbox; // the link's answers; outlives Rotator
    std::unique_ptr<station::RotatorLink> Rotator;

    platform::TEdit* Edit8;   // current azimuth
    platform::TEdit* Edit9;   // current elevation
    platform::TEdit* Edit44;  // next azimuth
    platform::TEdit* Edit45;  // next elevation
    platform::TLabel* Label7; // status
    QPushButton* Button9;     // "GO"
    QPushButton* Button7;     // "Close"
    QRadioButton* RadioButton1; // " Execute routine noise dump" (outside the visible area)
    QRadioButton* RadioButton2; // " DO NOT execute routine noise dump"
    QPushButton* Button1;       // "Manual" (outside the visible area)
    QPushButton* Button3;       // "Azimuth ?"
    QPushButton* Button4;       // "Elavation ?"
    QPushButton* Button11;      // "Update rotors  position"

    // Opened from the plot window: the rotator asked where it stands (the
    // read-backs preset to 180/45 until it answers), the status "Idle", the
    // routine noise dump chosen.
    void OpenIdle();

    void Button1Click(); // "Manual"
    void Button3Click(); // "Azimuth ?"
    void Button4Click(); // "Elavation ?"
    void Button7Click(); // "Close"
    void Button8Click(); // "Initialize"
    void RadioButton1Click();
    void RadioButton2Click();

protected:
    void FormClose() override;

private:
    void returnToIdle();
};

extern TForm9* Form9;
