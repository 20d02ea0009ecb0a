#pragma once
// The noise horizon window window.
#include "platform/gui/Form.h"

class TForm23 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm23(QWidget* owner);
    ~TForm23() override;
};

extern TForm23* Form23;
