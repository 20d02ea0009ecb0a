#pragma once
// The PstRotator help picture: how PstRotator is set up for the station.
#include "platform/gui/PictureForm.h"

class PstRotatorHelpWindow : public platform::TPictureForm {
    Q_OBJECT
public:
    explicit PstRotatorHelpWindow(QWidget* owner);
    ~PstRotatorHelpWindow() override;
};

extern PstRotatorHelpWindow* pstRotatorHelpWindow;
