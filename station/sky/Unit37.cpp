#include "Unit37.h"

TForm37* Form37 = nullptr;

TForm37::TForm37(QWidget* owner) : platform::TForm(QStringLiteral("TForm37"), owner) {
    Form37 = this;
    setCaption(QStringLiteral("System Noise figure"));
    setDesignClientSize(385, 101);
}

TForm37::~TForm37() {
    if (Form37 == this) Form37 = nullptr;
}
