#pragma once
// Picture window: Noise floor of the receiver.
#include "platform/gui/PictureForm.h"

class TForm39 : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit TForm39(QWidget* owner);
    ~TForm39() override;
};

extern TForm39* Form39;
