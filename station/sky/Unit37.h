#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm37 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm37(QWidget* owner);
    ~TForm37() override;
};

extern TForm37* Form37;
