#pragma once
// The noise prediction window.
#include "platform/gui/Form.h"

class TForm30 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm30(QWidget* owner);
    ~TForm30() override;
};

extern TForm30* Form30;
