#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm33 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm33(QWidget* owner);
    ~TForm33() override;
};

extern TForm33* Form33;
