#include "Unit9.h"

#include "station/core/Unit1.h"

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* owner) : platform::TForm(QStringLiteral("TForm9"), owner) {
    Form9 = this;
    setCaption(QStringLiteral("3D Scan"));
    setDesignClientSize(840, 403);
    setTop(Form1->Form9Top);
    setLeft(Form1->Form9Left);
}

TForm9::~TForm9() {
    if (Form9 == this) Form9 = nullptr;
}
