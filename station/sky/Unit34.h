#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm34 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm34(QWidget* owner);
    ~TForm34() override;
};

extern TForm34* Form34;
