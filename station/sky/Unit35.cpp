/*
 * Builds the half-power beam width window and keeps Form35 pointing at it while it lives.
 */
#include "Unit35.h"

TForm35* Form35 = nullptr;

TForm35::TForm35(QWidget* owner) : platform::TForm(QStringLiteral("TForm35"), owner) {
    Form35 = this;
    setCaption(QStringLiteral("HPBW"));
    setDesignClientSize(497, 279);
}

TForm35::~TForm35() {
    if (Form35 == this) Form35 = nullptr;
}
