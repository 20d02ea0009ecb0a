#include "Unit32.h"

TForm32* Form32 = nullptr;

TForm32::TForm32(QWidget* owner) : platform::TForm(QStringLiteral("TForm32"), owner) {
    Form32 = this;
    setCaption(QStringLiteral("Spillover"));
    setDesignClientSize(374, 152);
}

TForm32::~TForm32() {
    if (Form32 == this) Form32 = nullptr;
}
