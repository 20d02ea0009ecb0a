/*
 * Declares the G/T picture window and the global pointer to it.
 */
#pragma once
// Picture window: G/T ratio.
#include "platform/gui/PictureForm.h"

class TForm38 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm38(QWidget* owner);
    ~TForm38() override;
};

extern TForm38* Form38;
