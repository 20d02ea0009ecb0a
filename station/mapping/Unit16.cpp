#include "Unit16.h"

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* owner) : platform::TForm(QStringLiteral("TForm16"), owner) {
    Form16 = this;
    setCaption(QStringLiteral("PstRotator setting"));
    setDesignClientSize(1003, 590);
}

TForm16::~TForm16() {
    if (Form16 == this) Form16 = nullptr;
}
