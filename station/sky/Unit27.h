#pragma once
// The rotator presets window: three named rotator positions that the sky
// explorer's "User" buttons send the rotator to.
#include "platform/gui/Form.h"

#include <array>

class QPushButton;

namespace platform {
class TEdit;
}

class TForm27 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm27(QWidget* owner);
    ~TForm27() override;

    std::array<platform::TEdit*, 3> NameEdits{};      // Edit1..Edit3
    std::array<platform::TEdit*, 3> AzimuthEdits{};   // Edit4, Edit6, Edit8
    std::array<platform::TEdit*, 3> ElevationEdits{}; // Edit5, Edit7, Edit9
    std::array<QPushButton*, 3> ApplyButtons{};       // Button1..Button3
    std::array<QPushButton*, 3> ResetButtons{};       // Button7..Button9
    QPushButton* Button10;                            // "Close"

    // "Apply" and "Reset" of preset `index` (0..2).
    void ApplyClick(int index);
    void ResetClick(int index);
    void Button10Click();
};

extern TForm27* Form27;
