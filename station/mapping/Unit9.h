#pragma once
// The 3D scan window window.
#include "platform/gui/Form.h"

class TForm9 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm9(QWidget* owner);
    ~TForm9() override;
};

extern TForm9* Form9;
