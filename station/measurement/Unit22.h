#pragma once
// The "Save samples" dialog window.
#include "platform/gui/Form.h"

class TForm22 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm22(QWidget* owner);
    ~TForm22() override;
};

extern TForm22* Form22;
