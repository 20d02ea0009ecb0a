#pragma once
// Picture window: System noise figure from the system noise temperature.
#include "platform/gui/PictureForm.h"

class TForm37 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm37(QWidget* owner);
    ~TForm37() override;
};

extern TForm37* Form37;
