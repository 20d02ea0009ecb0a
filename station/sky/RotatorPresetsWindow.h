#pragma once
// The rotator presets window: three named rotator positions that the sky
// explorer's "User" buttons send the rotator to.
#include "platform/gui/Form.h"

#include <array>

class QPushButton;

namespace platform {
class TEdit;
}

class RotatorPresetsWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit RotatorPresetsWindow(QWidget* owner);
    ~RotatorPresetsWindow() override;

    std::array<platform::TEdit*, 3> NameEdits{};      // NameEdits[0]..NameEdits[2]
    std::array<platform::TEdit*, 3> AzimuthEdits{};   // AzimuthEdits[0], AzimuthEdits[1], AzimuthEdits[2]
    std::array<platform::TEdit*, 3> ElevationEdits{}; // ElevationEdits[0], ElevationEdits[1], ElevationEdits[2]
    std::array<QPushButton*, 3> ApplyButtons{};       // ApplyButtons[0]..ApplyButtons[2]
    std::array<QPushButton*, 3> ResetButtons{};       // ResetButtons[0]..ResetButtons[2]
    QPushButton* closeButton;                         // "Close"

    // "Apply" and "Reset" of preset `index` (0..2).
    void ApplyClick(int index);
    void ResetClick(int index);
    void onCloseClicked();
};

extern RotatorPresetsWindow* rotatorPresetsWindow;
