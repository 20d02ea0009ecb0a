#include "Unit2.h"

#include "station/core/Unit1.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* owner) : platform::TForm(QStringLiteral("TForm2"), owner) {
    Form2 = this;
    setCaption(QStringLiteral("Noise readings meter "));
    setDesignClientSize(428, 255);
    setTop(Form1->Form2Top);
    setLeft(Form1->Form2Left);
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}
