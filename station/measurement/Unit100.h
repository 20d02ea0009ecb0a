#pragma once
// The tone generator window.
#include "platform/gui/Form.h"

class TForm100 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm100(QWidget* owner);
    ~TForm100() override;
};

extern TForm100* Form100;
