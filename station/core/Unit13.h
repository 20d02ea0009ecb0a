#pragma once
// The revision history window.
#include "platform/gui/Form.h"

class TForm13 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm13(QWidget* owner);
    ~TForm13() override;
};

extern TForm13* Form13;
