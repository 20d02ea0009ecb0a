#pragma once
// Picture window: Gain of a dish.
#include "platform/gui/PictureForm.h"

class DishGainPictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit DishGainPictureWindow(QWidget* owner);
    ~DishGainPictureWindow() override;
};

extern DishGainPictureWindow* dishGainPictureWindow;
