#pragma once
// Picture window: Effective aperture of an antenna.
#include "platform/gui/PictureForm.h"

class TForm33 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm33(QWidget* owner);
    ~TForm33() override;
};

extern TForm33* Form33;
