#pragma once
// The plot window window.
#include "platform/gui/Form.h"

class QPushButton;
namespace platform {
class TScrollBar;
}

class TForm6 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner);
    ~TForm6() override;

    QPushButton* Button3;           // Show noise "up"
    QPushButton* Button15;          // Show noise "down"
    QPushButton* Button16;          // "Analog meter"
    QPushButton* Button18;          // "3D Plot"
    platform::TScrollBar* ScrollBar2; // plot speed

    void Button3Click();  // max-hold mode
    void Button15Click(); // min-hold mode
};

extern TForm6* Form6;
