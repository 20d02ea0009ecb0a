#pragma once
// The formula picture window.
#include "platform/gui/Form.h"

class TForm39 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm39(QWidget* owner);
    ~TForm39() override;
};

extern TForm39* Form39;
