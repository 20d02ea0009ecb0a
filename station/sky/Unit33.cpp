#include "Unit33.h"

TForm33* Form33 = nullptr;

TForm33::TForm33(QWidget* owner) : platform::TForm(QStringLiteral("TForm33"), owner) {
    Form33 = this;
    setCaption(QStringLiteral("Effective aperture"));
    setDesignClientSize(340, 170);
}

TForm33::~TForm33() {
    if (Form33 == this) Form33 = nullptr;
}
