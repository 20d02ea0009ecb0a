#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm31 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm31(QWidget* owner);
    ~TForm31() override;
};

extern TForm31* Form31;
