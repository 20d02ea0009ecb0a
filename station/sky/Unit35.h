#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm35 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm35(QWidget* owner);
    ~TForm35() override;
};

extern TForm35* Form35;
