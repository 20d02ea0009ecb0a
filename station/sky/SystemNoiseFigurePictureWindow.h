#pragma once
// Picture window: System noise figure from the system noise temperature.
#include "platform/gui/PictureForm.h"

class SystemNoiseFigurePictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit SystemNoiseFigurePictureWindow(QWidget* owner);
    ~SystemNoiseFigurePictureWindow() override;
};

extern SystemNoiseFigurePictureWindow* systemNoiseFigurePictureWindow;
