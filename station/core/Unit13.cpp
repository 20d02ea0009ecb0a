#include "Unit13.h"

#include "station/core/Unit1.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(QWidget* owner) : platform::TForm(QStringLiteral("TForm13"), owner) {
    Form13 = this;
    setCaption(QStringLiteral("Revision History"));
    setDesignClientSize(844, 346);
    setTop(Form1->Form13Top);
    setLeft(Form1->Form13Left);
}

TForm13::~TForm13() {
    if (Form13 == this) Form13 = nullptr;
}
