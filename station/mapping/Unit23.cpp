#include "Unit23.h"

#include "station/core/Unit1.h"

TForm23* Form23 = nullptr;

TForm23::TForm23(QWidget* owner) : platform::TForm(QStringLiteral("TForm23"), owner) {
    Form23 = this;
    setCaption(QStringLiteral("Noise Horizon MAP"));
    setDesignClientSize(789, 569);
    setTop(Form1->Form23Top);
    setLeft(Form1->Form23Left);
}

TForm23::~TForm23() {
    if (Form23 == this) Form23 = nullptr;
}
