#pragma once
// Picture window: Effective aperture of an antenna.
#include "platform/gui/PictureForm.h"

class EffectiveAperturePictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit EffectiveAperturePictureWindow(QWidget* owner);
    ~EffectiveAperturePictureWindow() override;
};

extern EffectiveAperturePictureWindow* effectiveAperturePictureWindow;
