#pragma once
// The noise readings meter window.
#include "platform/gui/Form.h"

class TForm2 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner);
    ~TForm2() override;
};

extern TForm2* Form2;
