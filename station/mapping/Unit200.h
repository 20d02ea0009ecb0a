#pragma once
// The PstRotator GO clicker window.
#include "platform/gui/Form.h"

class TForm200 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm200(QWidget* owner);
    ~TForm200() override;
};

extern TForm200* Form200;
