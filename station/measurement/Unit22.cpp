#include "Unit22.h"

TForm22* Form22 = nullptr;

TForm22::TForm22(QWidget* owner) : platform::TForm(QStringLiteral("TForm22"), owner) {
    Form22 = this;
    setCaption(QStringLiteral("Save samples"));
    setDesignClientSize(453, 326);
}

TForm22::~TForm22() {
    if (Form22 == this) Form22 = nullptr;
}
