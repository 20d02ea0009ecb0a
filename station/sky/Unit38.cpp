#include "Unit38.h"

TForm38* Form38 = nullptr;

TForm38::TForm38(QWidget* owner) : platform::TForm(QStringLiteral("TForm38"), owner) {
    Form38 = this;
    setCaption(QStringLiteral("G/T ratio"));
    setDesignClientSize(454, 83);
}

TForm38::~TForm38() {
    if (Form38 == this) Form38 = nullptr;
}
