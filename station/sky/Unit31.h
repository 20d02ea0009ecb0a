#pragma once
// Picture window: Sky noise temperature against frequency and wavelength.
#include "platform/gui/PictureForm.h"

class TForm31 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm31(QWidget* owner);
    ~TForm31() override;
};

extern TForm31* Form31;
