#pragma once
// Picture window: Half-power beam width of a dish.
#include "platform/gui/PictureForm.h"

class TForm35 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm35(QWidget* owner);
    ~TForm35() override;
};

extern TForm35* Form35;
