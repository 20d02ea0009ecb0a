#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm32 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm32(QWidget* owner);
    ~TForm32() override;
};

extern TForm32* Form32;
