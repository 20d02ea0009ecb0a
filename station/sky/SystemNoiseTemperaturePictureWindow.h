#pragma once
// Picture window: System noise temperature of a receive chain.
#include "platform/gui/PictureForm.h"

class SystemNoiseTemperaturePictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit SystemNoiseTemperaturePictureWindow(QWidget* owner);
    ~SystemNoiseTemperaturePictureWindow() override;
};

extern SystemNoiseTemperaturePictureWindow* systemNoiseTemperaturePictureWindow;
