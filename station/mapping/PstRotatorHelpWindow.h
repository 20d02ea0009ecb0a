#pragma once
// The PstRotator help picture: how PstRotator is set up for the station.
#include "platform/gui/Form.h"

class QLabel;

class PstRotatorHelpWindow : public platform::TForm {
    Q_OBJECT
public:
    explicit PstRotatorHelpWindow(QWidget* owner);
    ~PstRotatorHelpWindow() override;

    QLabel* setupPicture;

    // Shown, not modally; shown again while open it comes to the front.
    void ShowInFront();
};

extern PstRotatorHelpWindow* pstRotatorHelpWindow;
