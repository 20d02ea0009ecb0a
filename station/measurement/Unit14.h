#pragma once
// The band explorer window.
#include "platform/gui/Form.h"

class TForm14 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm14(QWidget* owner);
    ~TForm14() override;

    void Button3Click(); // "Close"
};

extern TForm14* Form14;
