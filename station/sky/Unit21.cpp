#include "Unit21.h"

#include "station/core/Unit1.h"

TForm21* Form21 = nullptr;

TForm21::TForm21(QWidget* owner) : platform::TForm(QStringLiteral("TForm21"), owner) {
    Form21 = this;
    setCaption(QStringLiteral("Set Location"));
    setDesignClientSize(660, 555);
    setTop(Form1->Form21Top);
    setLeft(Form1->Form21Left);
}

TForm21::~TForm21() {
    if (Form21 == this) Form21 = nullptr;
}
