#pragma once
// The mapping logger window.
#include "platform/gui/Form.h"

class TForm43 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm43(QWidget* owner);
    ~TForm43() override;
};

extern TForm43* Form43;
