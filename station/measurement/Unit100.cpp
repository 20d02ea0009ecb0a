#include "Unit100.h"

TForm100* Form100 = nullptr;

TForm100::TForm100(QWidget* owner) : platform::TForm(QStringLiteral("TForm100"), owner) {
    Form100 = this;
    setCaption(QStringLiteral("Tone Generator"));
    setDesignClientSize(420, 190);
}

TForm100::~TForm100() {
    if (Form100 == this) Form100 = nullptr;
}
