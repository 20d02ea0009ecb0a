#pragma once
// The sky explorer window.
#include "platform/gui/Form.h"

class TForm19 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm19(QWidget* owner);
    ~TForm19() override;
};

extern TForm19* Form19;
