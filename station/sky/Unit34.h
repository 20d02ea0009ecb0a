#pragma once
// Picture window: Gain of a dish.
#include "platform/gui/PictureForm.h"

class TForm34 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm34(QWidget* owner);
    ~TForm34() override;
};

extern TForm34* Form34;
