#pragma once
// The plot window window.
#include "platform/gui/Form.h"

class TForm6 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner);
    ~TForm6() override;
};

extern TForm6* Form6;
