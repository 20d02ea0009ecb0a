#pragma once
// Picture window: Sky noise temperature against frequency and wavelength.
#include "platform/gui/PictureForm.h"

class SkyNoisePictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit SkyNoisePictureWindow(QWidget* owner);
    ~SkyNoisePictureWindow() override;
};

extern SkyNoisePictureWindow* skyNoisePictureWindow;
