#pragma once
// Picture window: System noise temperature of a receive chain.
#include "platform/gui/PictureForm.h"

class TForm36 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm36(QWidget* owner);
    ~TForm36() override;
};

extern TForm36* Form36;
