#pragma once
// The rotator presets window.
#include "platform/gui/Form.h"

class TForm27 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm27(QWidget* owner);
    ~TForm27() override;
};

extern TForm27* Form27;
