/*
 * Declares the G/T picture window and the global pointer that names the open instance.
 */
#pragma once
// Picture window: G/T ratio.
#include "platform/gui/PictureForm.h"

class GOverTPictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit GOverTPictureWindow(QWidget* owner);
    ~GOverTPictureWindow() override;
};

extern GOverTPictureWindow* gOverTPictureWindow;
