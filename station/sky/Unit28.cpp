#include "Unit28.h"

#include "station/core/Unit1.h"

TForm28* Form28 = nullptr;

TForm28::TForm28(QWidget* owner) : platform::TForm(QStringLiteral("TForm28"), owner) {
    Form28 = this;
    setCaption(QStringLiteral("RX Chain calculations"));
    setDesignClientSize(545, 394);
    setTop(Form1->Form28Top);
    setLeft(Form1->Form28Left);
}

TForm28::~TForm28() {
    if (Form28 == this) Form28 = nullptr;
}
