#pragma once
// The PstRotator help picture: how PstRotator is set up for the station.
#include "platform/gui/Form.h"

class QLabel;

class TForm16 : public platform::TForm {
    Q_OBJECT
public:
    explicit TForm16(QWidget* owner);
    ~TForm16() override;

    QLabel* Image1;
};

extern TForm16* Form16;
