#include "Unit19.h"

#include "station/core/Unit1.h"

TForm19* Form19 = nullptr;

TForm19::TForm19(QWidget* owner) : platform::TForm(QStringLiteral("TForm19"), owner) {
    Form19 = this;
    setCaption(QStringLiteral("SKY Explorer"));
    setDesignClientSize(1097, 708);
    setTop(Form1->Form19Top);
    setLeft(Form1->Form19Left);
}

TForm19::~TForm19() {
    if (Form19 == this) Form19 = nullptr;
}
