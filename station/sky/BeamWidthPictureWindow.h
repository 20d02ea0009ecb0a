#pragma once
// Picture window: Half-power beam width of a dish.
#include "platform/gui/PictureForm.h"

class BeamWidthPictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit BeamWidthPictureWindow(QWidget* owner);
    ~BeamWidthPictureWindow() override;
};

extern BeamWidthPictureWindow* beamWidthPictureWindow;
