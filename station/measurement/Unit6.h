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

    QPushButton* Button18;          // "3D Plot"
    platform::TScrollBar* ScrollBar2; // plot speed
};

extern TForm6* Form6;
