#include "Unit6.h"

#include "station/core/Unit1.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* owner) : platform::TForm(QStringLiteral("TForm6"), owner) {
    Form6 = this;
    setCaption(QStringLiteral("Sarven Holt plot"));
    setDesignClientSize(1047, 841);
    setTop(Form1->Form6Top);
    setLeft(Form1->Form6Left);
}

TForm6::~TForm6() {
    if (Form6 == this) Form6 = nullptr;
}
