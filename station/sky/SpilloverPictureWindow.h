/*
 * Declares the Spillover picture window and the global pointer that its constructor sets and its
 * destructor clears.
 */
#pragma once
// Picture window: Spillover noise.
#include "platform/gui/PictureForm.h"

class SpilloverPictureWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit SpilloverPictureWindow(QWidget* owner);
    ~SpilloverPictureWindow() override;
};

extern SpilloverPictureWindow* spilloverPictureWindow;
