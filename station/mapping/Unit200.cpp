#include "Unit200.h"

TForm200* Form200 = nullptr;

TForm200::TForm200(QWidget* owner) : platform::TForm(QStringLiteral("TForm200"), owner) {
    Form200 = this;
    setCaption(QStringLiteral("PstRotator GO Clicker"));
    setDesignClientSize(520, 354);
}

TForm200::~TForm200() {
    if (Form200 == this) Form200 = nullptr;
}
