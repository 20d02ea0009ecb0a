#pragma once
// Picture window: Noise floor of the receiver.
#include "platform/gui/PictureForm.h"

class NoiseFloorPictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit NoiseFloorPictureWindow(QWidget* owner);
    ~NoiseFloorPictureWindow() override;
};

extern NoiseFloorPictureWindow* noiseFloorPictureWindow;
