#include "Unit34.h"

TForm34* Form34 = nullptr;

TForm34::TForm34(QWidget* owner) : platform::TForm(QStringLiteral("TForm34"), owner) {
    Form34 = this;
    setCaption(QStringLiteral("Dish gain"));
    setDesignClientSize(334, 162);
}

TForm34::~TForm34() {
    if (Form34 == this) Form34 = nullptr;
}
