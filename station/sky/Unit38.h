#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm38 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm38(QWidget* owner);
    ~TForm38() override;
};

extern TForm38* Form38;
