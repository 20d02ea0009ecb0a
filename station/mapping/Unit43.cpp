#include "Unit43.h"

TForm43* Form43 = nullptr;

TForm43::TForm43(QWidget* owner) : platform::TForm(QStringLiteral("TForm43"), owner) {
    Form43 = this;
    setCaption(QStringLiteral("Mapping LOGGER"));
    setDesignClientSize(390, 765);
}

TForm43::~TForm43() {
    if (Form43 == this) Form43 = nullptr;
}
