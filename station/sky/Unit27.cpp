/*
 * Sets up the rotator presets window and keeps Form27 pointing at it while it exists.
 */
#include "Unit27.h"

TForm27* Form27 = nullptr;

TForm27::TForm27(QWidget* owner) : platform::TForm(QStringLiteral("TForm27"), owner) {
    Form27 = this;
    setCaption(QStringLiteral("Rotator User settings "));
    setDesignClientSize(489, 116);
}

TForm27::~TForm27() {
    if (Form27 == this) Form27 = nullptr;
}
