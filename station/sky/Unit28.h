#pragma once
// The receive-chain calculator window.
#include "platform/gui/Form.h"

class TForm28 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm28(QWidget* owner);
    ~TForm28() override;
};

extern TForm28* Form28;
