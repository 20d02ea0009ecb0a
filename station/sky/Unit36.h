#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm36 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm36(QWidget* owner);
    ~TForm36() override;
};

extern TForm36* Form36;
