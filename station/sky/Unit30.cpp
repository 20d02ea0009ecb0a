/*
 * Builds the noise prediction window, registers it as the global Form30 and restores Form1's saved
 * top and left position.
 */
#include "Unit30.h"

#include "station/core/Unit1.h"

TForm30* Form30 = nullptr;

TForm30::TForm30(QWidget* owner) : platform::TForm(QStringLiteral("TForm30"), owner) {
    Form30 = this;
    setCaption(QStringLiteral("Noise prediction"));
    setDesignClientSize(803, 521);
    setTop(Form1->Form30Top);
    setLeft(Form1->Form30Left);
}

TForm30::~TForm30() {
    if (Form30 == this) Form30 = nullptr;
}
