/*
 * Declares the spillover-noise picture window and the global pointer to it.
 */
#pragma once
// Picture window: Spillover noise.
#include "platform/gui/PictureForm.h"

class TForm32 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm32(QWidget* owner);
    ~TForm32() override;
};

extern TForm32* Form32;
