#include "Unit14.h"

#include "station/core/Unit1.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* owner) : platform::TForm(QStringLiteral("TForm14"), owner) {
    Form14 = this;
    setCaption(QStringLiteral("Band explorer"));
    setDesignClientSize(937, 660);
    setTop(Form1->Form14Top);
    setLeft(Form1->Form14Left);
}

TForm14::~TForm14() {
    if (Form14 == this) Form14 = nullptr;
}

void TForm14::Button3Click() {}
