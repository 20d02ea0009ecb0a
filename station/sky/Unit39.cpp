#include "Unit39.h"

TForm39* Form39 = nullptr;

TForm39::TForm39(QWidget* owner) : platform::TForm(QStringLiteral("TForm39"), owner) {
    Form39 = this;
    setCaption(QStringLiteral("Noise floor"));
    setDesignClientSize(409, 76);
}

TForm39::~TForm39() {
    if (Form39 == this) Form39 = nullptr;
}
