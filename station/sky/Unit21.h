#pragma once
// The location list window.
#include "platform/gui/Form.h"

class TForm21 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm21(QWidget* owner);
    ~TForm21() override;
};

extern TForm21* Form21;
