#pragma once
// The PstRotator settings picture window.
#include "platform/gui/Form.h"

class TForm16 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm16(QWidget* owner);
    ~TForm16() override;
};

extern TForm16* Form16;
